#include <gtest/gtest.h>

#include "ResourceUIManager.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"

using namespace isles;

namespace {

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
    reg.resourceEntries = {{ResourceType::Wood, &wood}, {ResourceType::Wood, &other}};
    reg.enemyEntries = {{EnemyType::Golem, &golem}};
    go.SetActive(true);

    EXPECT_EQ(ResourceUIManager::Instance.Get(), &reg);
    EXPECT_EQ(reg.GetResourceSprite(ResourceType::Wood), "WoodA");
    EXPECT_EQ(reg.GetResourceIcon(ResourceType::Wood), &wood);
    EXPECT_EQ(reg.GetEnemySprite(EnemyType::Golem), "Golem");
    EXPECT_EQ(reg.GetResourceSprite(ResourceType::Stone), "");
    EXPECT_EQ(reg.GetUnlockIcon(UnlockType::Bridge), nullptr);

    wood.sprite = "WoodLater";
    EXPECT_EQ(reg.GetResourceSprite(ResourceType::Wood), "WoodLater");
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
        scene.Tick(0.02f);
        EXPECT_EQ(ResourceUIManager::Instance.Get(), &first);
        EXPECT_EQ(scene.FindByName("Second"), nullptr);
    }
    EXPECT_FALSE(ResourceUIManager::Instance);
    Scene next(2);
    auto& fresh = next.CreateObject("Again").AddComponent<ResourceUIManager>();
    EXPECT_EQ(ResourceUIManager::Instance.Get(), &fresh);
}
