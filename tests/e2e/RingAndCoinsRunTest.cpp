#include <gtest/gtest.h>

#include "ScriptedRun.h"

#include <string>

#include "CoinEffect.h"
#include "MoneyScript.h"
#include "RingQTE.h"
#include "platform/scene/InputScript.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/util/Log.h"
#include "Lookup.h"

using namespace isles;

namespace {

// The gathering scene with RingAndCoins.input.json (developer keys on): the grant key at 1 s starts the ring event and adds
// money; at 60 frames a second the outer ring shrinks by 10/3 a frame, so the tap at 1.96 s
// lands on its 58th frame (side 106.7, within 10 of the inner 100); the coin pile plays at 3 s.
struct RingAndCoinsRun : ScriptedRun {
    RingAndCoinsRun() : ScriptedRun("Gathering.json", "RingAndCoins.input.json") {
        scene.GetInput().SetDeveloperKeys(true);
    }
};

TEST(RingAndCoinsRun, TheGrantKeyStartsTheRingAndAddsMoneyATimelyTapSucceedsAndThePileLands) {
    RingAndCoinsRun run;
    LogCapture log;
    run.RunUntil(1.5);
    RingQTE& ring = run.On<RingQTE>("RingQTE");
    EXPECT_TRUE(ring.qteActive());
    MoneyScript& money = run.On<MoneyScript>("Money");
    EXPECT_GE(money.money, 200);
    EXPECT_LE(money.money, 999);
    EXPECT_LT(money.displayedMoney(), money.money) << "still gliding";

    run.RunUntil(2.5);
    EXPECT_EQ(log.Count("QTE Success!"), 1);
    EXPECT_FALSE(ring.qteActive());
    EXPECT_NEAR(run.On<UiRect>("OuterRing").Width(), 106.67f, 0.01f);
    EXPECT_EQ(money.displayedMoney(), money.money) << "snapped to the balance";

    run.RunUntil(7);
    EXPECT_EQ(log.Count("QTE Failed!"), 0) << "the success cancelled the automatic failure";
    Transform& pile = lookup::NamedObject(run.scene, "CoinPile").transform();
    EXPECT_TRUE(pile.gameObject().activeSelf());
    ASSERT_EQ(pile.childCount(), 15);
    for (int i = 0; i < pile.childCount(); ++i) {
        Transform& coin = *pile.GetChild(i);
        Vec2 at = coin.GetComponent<UiRect>()->anchoredPosition;
        EXPECT_NEAR(at.x, 350, 1e-3f) << i;
        EXPECT_NEAR(at.y, 650, 1e-3f) << i;
        EXPECT_NEAR(coin.localScale().x, 0, 1e-4f) << i;
    }
}

}  // namespace
