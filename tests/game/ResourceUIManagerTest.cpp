/*
 * Tests the registry that maps resources, enemies and unlocks to icon images. Lookups go through
 * the image object each time, so a changed sprite or a destroyed image shows at once in the
 * result. The other tests cover ownership: a scene keeps the first registry created in it, a
 * second one is removed together with its object, and another scene starts without one.
 */
#include <gtest/gtest.h>

#include "ResourceUIManager.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"

using namespace isles;

namespace {

// The sprite text also names the object, so each icon can be told apart by either.
Image& MakeIcon(Scene& scene, const std::string& sprite) {
    Image& image = scene.CreateObject(sprite + " icon").AddComponent<Image>();
    image.sprite = sprite;
    return image;
}

}  // namespace

TEST(ResourceUIManager, FirstEntryWinsAndSpritesAreReadAtCallTime) {
    Scene scene(1);
    Image& wood = MakeIcon(scene, "WoodA");
    Image& other = MakeIcon(scene, "WoodB");
    Image& golem = MakeIcon(scene, "Golem");
    GameObject& go = scene.CreateObject("Registry");
    go.SetActive(false);  // fill the lists before Awake, as a scene file would
    auto& reg = go.AddComponent<ResourceUIManager>();
    // Wood is entered twice on purpose: the lookup must stop at the first match and never reach
    // WoodB.
    reg.resourceEntries = {{ResourceType::Wood, &wood}, {ResourceType::Wood, &other}};
    reg.enemyEntries = {{EnemyType::Golem, &golem}};
    go.SetActive(true);

    EXPECT_EQ(ResourceUIManager::Instance(scene), &reg);
    EXPECT_EQ(reg.GetResourceSprite(ResourceType::Wood), "WoodA");
    EXPECT_EQ(reg.GetResourceIcon(ResourceType::Wood), &wood);
    EXPECT_EQ(reg.GetEnemySprite(EnemyType::Golem), "Golem");
    // A kind without an entry gives an empty sprite name, or a null icon, and no error.
    EXPECT_EQ(reg.GetResourceSprite(ResourceType::Stone), "");
    EXPECT_EQ(reg.GetUnlockIcon(UnlockType::Bridge), nullptr);

    wood.sprite = "WoodLater";
    EXPECT_EQ(reg.GetResourceSprite(ResourceType::Wood), "WoodLater");
    // The registry's entry for Wood stays in the list; only the image behind it disappears. The
    // lookup does not move on to the second Wood entry either.
    scene.Destroy(wood.gameObject());
    scene.Tick(0.02f);
    EXPECT_EQ(reg.GetResourceSprite(ResourceType::Wood), "") << "an image gone from the scene gives no sprite";
}

TEST(ResourceUIManager, SecondRegistryRemovesItsObjectAndAReplacedSceneLeavesNone) {
    {
        Scene scene(1);
        auto& first = scene.CreateObject("First").AddComponent<ResourceUIManager>();
        GameObject& second = scene.CreateObject("Second");
        second.AddComponent<ResourceUIManager>();
        // The duplicate's removal is checked after a step, once its object can no longer be found
        // by name.
        scene.Tick(0.02f);
        EXPECT_EQ(ResourceUIManager::Instance(scene), &first);
        EXPECT_EQ(scene.FindByName("Second"), nullptr);
    }
    Scene next(2);
    // The first scene has ended with its block, and its registry must not be reachable from the
    // new one.
    EXPECT_EQ(ResourceUIManager::Instance(next), nullptr);
    auto& fresh = next.CreateObject("Again").AddComponent<ResourceUIManager>();
    EXPECT_EQ(ResourceUIManager::Instance(next), &fresh);
}

// Each scene has its own registry: two scenes side by side never see each other's.
TEST(ResourceUIManager, TwoScenesSideBySideEachKeepTheirOwnRegistry) {
    Scene a(1), b(2);
    auto& first = a.CreateObject("Icons").AddComponent<ResourceUIManager>();
    auto& second = b.CreateObject("Icons").AddComponent<ResourceUIManager>();
    a.Tick(0.02f);
    b.Tick(0.02f);
    EXPECT_EQ(ResourceUIManager::Instance(a), &first);
    EXPECT_EQ(ResourceUIManager::Instance(b), &second);
    EXPECT_FALSE(second.IsDestroying()) << "the first registry of another scene does not count";
    // Both registries were made by the same calls in their scenes, so the handle must be tied to
    // its scene and not just to a position.
    EXPECT_EQ(b.Objects().Get(RefBase(&first)), nullptr) << "a handle from one scene is refused by another";
}
