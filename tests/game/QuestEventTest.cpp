/*
 * Checks that QuestEvent calls handlers in the order they were added, removes them by object and
 * method together, and skips listeners that no longer exist. Both journals write to one shared
 * list, so the order of calls can be read from the order of its strings.
 */
#include <gtest/gtest.h>

#include "DependencyClasses.h"
#include "QuestEvent.h"
#include "platform/scene/Scene.h"

using namespace isles;

namespace {

class Journal : public Component {
    ISLES_COMPONENT(Journal)
public:
    // Borrowed, and used without a check, so it must be set before the event is raised.
    std::vector<std::string>* out = nullptr;
    std::string name;
    void A(std::shared_ptr<SideQuest> q) { out->push_back(name + ".A:" + q->title); }
    void B(std::shared_ptr<SideQuest> q) { out->push_back(name + ".B:" + q->title); }
};

TEST(QuestEvent, HandlersRunInOrderAndAreRemovedByTheirPair) {
    Scene scene;
    std::vector<std::string> seen;
    auto make = [&](const char* name) -> Journal& {
        Journal& j = scene.CreateObject(name).AddComponent<Journal>();
        j.out = &seen;
        j.name = name;
        return j;
    };
    Journal &x = make("x"), &y = make("y");
    auto quest = std::make_shared<SideQuest>();
    quest->title = "q";
    QuestEvent event;
    event.Raise(quest);  // nobody listening
    event.Add(x, &Journal::A);
    event.Add(y, &Journal::A);
    event.Add(x, &Journal::B);
    event.Remove(y, &Journal::B);  // never added: nothing removed
    event.Raise(quest);
    EXPECT_EQ(seen, (std::vector<std::string>{"x.A:q", "y.A:q", "x.B:q"}));

    seen.clear();
    event.Remove(x, &Journal::A);
    // The handler of y is still registered here, so skipping it depends on noticing that its
    // object was destroyed.
    scene.Destroy(y.gameObject());
    scene.Tick(0.1f);
    event.Raise(quest);  // y is gone: skipped
    EXPECT_EQ(seen, (std::vector<std::string>{"x.B:q"}));
}

}  // namespace
