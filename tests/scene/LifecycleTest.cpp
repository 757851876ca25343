#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "TestComponents.h"
#include "platform/scene/Scene.h"
#include "platform/util/Random.h"

using namespace isles;
using namespace isles::test;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    Recorder& Add(GameObject& go, const std::string& label) {
        NextLabel() = label;
        return go.AddComponent<Recorder>();
    }
    Scene scene{1};
};

// A second class with hooks, and a subclass of Recorder that overrides them without naming itself
// (so it keeps Recorder's kind): the frame loop must still run the subclass's own hooks.
class Echo : public Component {
    ISLES_COMPONENT(Echo)
public:
    std::string label;
    void Update() override { Journal().push_back(label + ".EchoUpdate"); }
    void LateUpdate() override { Journal().push_back(label + ".EchoLate"); }
};
class LoudRecorder : public Recorder {
public:
    void Update() override { Journal().push_back(label + ".LoudUpdate"); }
};

// Two classes whose Update notes their label and then runs a one-off action.
class Actor : public Behaviour {
public:
    std::string label;
    std::function<void()> action;
    void Update() override {
        Journal().push_back(label);
        if (auto run = std::exchange(action, nullptr)) run();
    }
};
class ActorA : public Actor {
    ISLES_COMPONENT(ActorA)
};
class ActorB : public Actor {
    ISLES_COMPONENT(ActorB)
};
class ActorC : public Actor {
    ISLES_COMPONENT(ActorC)
};
class Starter : public Component {
    ISLES_COMPONENT(Starter)
public:
    std::function<void()> onStart;
    void Start() override { onStart(); }
};
template <class T>
Actor& MakeActor(Scene& scene, const std::string& label) {
    Actor& a = scene.CreateObject(label).AddComponent<T>();
    a.label = label;
    return a;
}

}  // namespace

// The frame loop runs class by class: the classes in the order their first live component was made
// (a template's does not count), each class's components in creation order, each with its own hook.
TEST_F(Lifecycle, UpdatesRunClassByClassInFirstCreationOrderThenCreationOrder) {
    scene.CreateTemplate("t").AddComponent<Echo>();  // takes no place: Echo's first live one comes last
    GameObject& first = scene.CreateObject("first");
    Add(first, "w");  // the first Recorder, which starts after the others
    first.SetActive(false);
    std::map<std::string, std::vector<std::string>> update, lateUpdate;  // by class
    for (int i = 0; i < 9; ++i) {
        GameObject& go = scene.CreateObject("o");
        const std::string label = std::to_string(i);
        switch (i * 2 % 3) {  // classes interleaved: 0, 2, 1, 0, ...
            case 0:
                Add(go, label);
                update["0 Recorder"].push_back(label + ".Update");
                lateUpdate["0 Recorder"].push_back(label + ".Late");
                break;
            case 1:
                go.AddComponent<Echo>().label = label;
                update["2 Echo"].push_back(label + ".EchoUpdate");
                lateUpdate["2 Echo"].push_back(label + ".EchoLate");
                break;
            default:
                NextLabel() = label;
                go.AddComponent<LoudRecorder>();
                update["1 Loud"].push_back(label + ".LoudUpdate");
                lateUpdate["1 Loud"].push_back(label + ".Late");  // inherited
                break;
        }
        go.AddComponent<Passive>();  // leaves the loop after its first frame
    }
    scene.Tick(0.1f);
    first.SetActive(true);  // "w" starts after the other Recorders, yet runs first: made first
    update["0 Recorder"].insert(update["0 Recorder"].begin(), "w.Update");
    lateUpdate["0 Recorder"].insert(lateUpdate["0 Recorder"].begin(), "w.Late");
    scene.Tick(0.1f);
    Journal().clear();
    scene.Tick(0.1f);
    std::vector<std::string> want;
    for (auto* byClass : {&update, &lateUpdate})
        for (auto& [kind, calls] : *byClass) want.insert(want.end(), calls.begin(), calls.end());
    EXPECT_EQ(Journal(), want);
}

// What an Update changes about others takes effect as the walk reaches them: a class still to
// come sees it this frame, one already passed next frame. A new component waits for its Start.
TEST_F(Lifecycle, ChangesMadeDuringTheWalkFollowTheClassOrder) {
    Actor& a1 = MakeActor<ActorA>(scene, "a1");  // made interleaved, run as a1 a2 a3, then b1 b4 (b3)
    Actor& b1 = MakeActor<ActorB>(scene, "b1");
    Actor& a2 = MakeActor<ActorA>(scene, "a2");
    a2.SetEnabled(false);  // never started
    Actor& b2 = MakeActor<ActorB>(scene, "b2");
    Actor& a3 = MakeActor<ActorA>(scene, "a3");
    Actor& b4 = MakeActor<ActorB>(scene, "b4");
    scene.Tick(0.1f);
    b4.SetEnabled(false);  // started, then switched off
    Ref<Actor> destroyed(&b2);
    a1.action = [&] {
        scene.Destroy(b2);  // its class is still to come: no Update this frame
        a1.gameObject().AddComponent<ActorB>().label = "b3";  // wakes now, starts next frame
    };
    b1.action = [&] { a2.SetEnabled(true); };  // its class has passed: starts and runs next frame
    a3.action = [&] { b4.SetEnabled(true); };  // its class is still to come: runs this frame
    Journal().clear();
    scene.Tick(0.1f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a1", "a3", "b1", "b4"}));
    EXPECT_FALSE(destroyed);
    Journal().clear();
    scene.Tick(0.1f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a1", "a2", "a3", "b1", "b4", "b3"}));
}

// Many components made while the starts run, or during the walk, of classes not seen before:
// the frame lists make room for them while those lists are being walked, and they join in order.
TEST_F(Lifecycle, ManyComponentsMadeWhileStartsOrUpdatesRunJoinInOrder) {
    std::vector<std::string> later{"a"};
    Starter& s = scene.CreateObject("s").AddComponent<Starter>();
    s.onStart = [&] {
        for (int i = 0; i < 40; ++i) MakeActor<ActorB>(scene, "b" + std::to_string(i));
    };
    Actor& a = MakeActor<ActorA>(scene, "a");
    a.action = [&] {
        for (int i = 0; i < 40; ++i) MakeActor<ActorC>(scene, "c" + std::to_string(i));
    };
    for (const char* k : {"b", "c"})
        for (int i = 0; i < 40; ++i) later.push_back(k + std::to_string(i));
    scene.Tick(0.1f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a"}));
    Journal().clear();
    scene.Tick(0.1f);
    EXPECT_EQ(Journal(), later);
}

TEST_F(Lifecycle, AwakeAtOnceStartBeforeFirstFrameThenUpdateAndLate) {
    GameObject& go = scene.CreateObject("a");
    Add(go, "a");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.Enable"}));
    scene.Tick(0.1f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.Enable", "a.Start", "a.Update", "a.Late"}));
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrameAndUpdatesInCreationOrder) {
    GameObject& tmpl = scene.CreateTemplate("t");
    NextLabel() = "copy";
    tmpl.AddComponent<Recorder>();
    GameObject& go = scene.CreateObject("a");
    Recorder& a = Add(go, "a");
    a.spawnTemplate = &tmpl;
    scene.Tick(0.1f);
    // The copy woke inside a's Update but did not start or update in that frame.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.Enable", "a.Start", "a.Update", "copy.Awake",
                                                   "copy.Enable", "a.Late"}));
    Journal().clear();
    scene.Tick(0.1f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"copy.Start", "a.Update", "copy.Update", "a.Late", "copy.Late"}));
}

TEST_F(Lifecycle, InactiveObjectsWakeWhenFirstActivatedAndGetNoFrames) {
    GameObject& go = scene.CreateObject("a");
    go.SetActive(false);
    Recorder& r = Add(go, "a");
    scene.Tick(0.1f);
    EXPECT_TRUE(Journal().empty());
    go.SetActive(true);
    scene.Tick(0.1f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.Enable", "a.Start", "a.Update", "a.Late"}));
    Journal().clear();
    go.SetActive(false);
    scene.Tick(0.1f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Disable"}));
    EXPECT_EQ(r.updates, 1);
}

TEST_F(Lifecycle, DisabledBehaviourGetsNoFramesAndStartsWhenEnabled) {
    GameObject& go = scene.CreateObject("a");
    Recorder& r = Add(go, "a");
    r.SetEnabled(false);
    scene.Tick(0.1f);
    EXPECT_EQ(r.updates, 0);
    r.SetEnabled(true);
    scene.Tick(0.1f);
    EXPECT_EQ(r.updates, 1);
    EXPECT_EQ(Journal().back(), "a.Late");
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrameAndHandlesGoNull) {
    GameObject& parent = scene.CreateObject("p");
    GameObject& child = scene.CreateObject("c", &parent.transform());
    Recorder& r = Add(child, "c");
    Ref<GameObject> refParent(&parent);
    Ref<Recorder> refChild(&r);
    scene.Tick(0.1f);
    scene.Destroy(parent);
    EXPECT_TRUE(refParent) << "still reachable until the end of the frame";
    EXPECT_TRUE(refChild);
    Journal().clear();
    scene.Tick(0.1f);
    EXPECT_FALSE(refParent);
    EXPECT_FALSE(refChild);
    // A destroyed object gets no more frames, only its farewell.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"c.Disable", "c.Destroy"}));
}

// A parent's farewell comes after its whole subtree's, so it can still reach its children.
TEST_F(Lifecycle, DestroyingAParentRunsTheSubtreesFarewellsChildrenFirst) {
    GameObject& parent = scene.CreateObject("p");
    GameObject& child = scene.CreateObject("c", &parent.transform());
    GameObject& grandchild = scene.CreateObject("g", &child.transform());
    Add(parent, "p");
    Add(child, "c");
    Add(grandchild, "g");
    scene.Tick(0.1f);
    scene.Destroy(parent);
    Journal().clear();
    scene.Tick(0.1f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"g.Disable", "g.Destroy", "c.Disable", "c.Destroy", "p.Disable",
                                                   "p.Destroy"}));
}

TEST_F(Lifecycle, DelayedDestroyWaitsGameTime) {
    GameObject& go = scene.CreateObject("a");
    Ref<GameObject> ref(&go);
    scene.Destroy(go, 1.5f);
    for (int i = 0; i < 14; ++i) scene.Tick(0.1f);
    EXPECT_TRUE(ref);
    scene.GetTime().timeScale = 0;
    for (int i = 0; i < 10; ++i) scene.Tick(0.1f);
    EXPECT_TRUE(ref) << "frozen game time does not count";
    scene.GetTime().timeScale = 1;
    scene.Tick(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, ClassWithoutFrameHooksIsVisitedOnceAtMost) {
    GameObject& go = scene.CreateObject("a");
    go.AddComponent<Passive>();
    scene.Tick(0.1f);
    scene.Tick(0.1f);
    EXPECT_EQ(FindObjectOfType<Passive>(scene), go.GetComponent<Passive>());
}

TEST_F(Lifecycle, SceneSearchSkipsInactiveAndTemplates) {
    GameObject& t = scene.CreateTemplate("t");
    t.AddComponent<Passive>();
    EXPECT_EQ(FindObjectOfType<Passive>(scene), nullptr);
    GameObject& hidden = scene.CreateObject("h");
    hidden.AddComponent<Passive>();
    hidden.SetActive(false);
    EXPECT_EQ(FindObjectOfType<Passive>(scene), nullptr);
    EXPECT_NE(FindObjectOfType<Passive>(scene, true), nullptr);
    GameObject& shown = scene.CreateObject("s");
    auto& p = shown.AddComponent<Passive>();
    EXPECT_EQ(FindObjectOfType<Passive>(scene), &p);
}

TEST_F(Lifecycle, ChildLookupsSkipHiddenUnlessAsked) {
    GameObject& root = scene.CreateObject("root");
    GameObject& a = scene.CreateObject("a", &root.transform());
    GameObject& b = scene.CreateObject("b", &a.transform());
    auto& p = b.AddComponent<Passive>();
    EXPECT_EQ(root.GetComponentInChildren<Passive>(), &p);
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Passive>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Passive>(true), &p);
    EXPECT_EQ(b.GetComponentInParent<Passive>(), &p);
    EXPECT_EQ(root.transform().Find("a"), &a.transform());
    EXPECT_EQ(root.transform().Find("b"), nullptr) << "Find looks at direct children only";
}

// One frame may name a component twice: on its own and through its object, or a child on its
// own and through its parent. Each destroyed component says goodbye exactly once.
TEST_F(Lifecycle, OnDestroyRunsOncePerComponentHoweverTheFrameNamesIt) {
    struct Case {
        const char* what;
        std::vector<std::string> order;  // destroyed in this order within one frame
    };
    const std::vector<Case> cases = {
        {"component, then its object", {"c.comp", "c"}},
        {"object, then its component", {"c", "c.comp"}},
        {"child, then its parent", {"c", "p"}},
        {"child's component, then the parent", {"c.comp", "p"}},
        {"grandchild, child, then the parent", {"g", "c", "p"}},
    };
    for (const Case& k : cases) {
        Scene s{1};
        GameObject& p = s.CreateObject("p");
        GameObject& c = s.CreateObject("c", &p.transform());
        GameObject& g = s.CreateObject("g", &c.transform());
        Add(p, "p");
        Recorder& cr = Add(c, "c");
        Add(g, "g");
        s.Tick(0.1f);
        Journal().clear();
        for (const std::string& n : k.order) {
            if (n == "c.comp") s.Destroy(cr);
            else s.Destroy(n == "p" ? p : n == "c" ? c : g);
        }
        bool parentGoes = std::count(k.order.begin(), k.order.end(), "p") > 0;
        s.Tick(0.1f);
        for (std::string label : {"p", "c", "g"}) {
            auto count = std::count(Journal().begin(), Journal().end(), label + ".Destroy");
            EXPECT_EQ(count, label == "p" && !parentGoes ? 0 : 1) << k.what << ": " << label;
        }
    }
}

// Moving an object under another parent can hide or show it: its components stop or resume
// their frames and a scene search follows, as with SetActive.
TEST_F(Lifecycle, ReparentingUnderAnInactiveParentHidesAndBackShows) {
    GameObject& hidden = scene.CreateObject("hidden");
    hidden.SetActive(false);
    GameObject& go = scene.CreateObject("a");
    Recorder& r = Add(go, "a");
    scene.Tick(0.1f);
    ASSERT_EQ(r.updates, 1);

    go.transform().SetParent(&hidden.transform());
    EXPECT_FALSE(go.activeInHierarchy());
    EXPECT_EQ(FindObjectOfType<Recorder>(scene), nullptr);
    EXPECT_EQ(Journal().back(), "a.Disable");
    scene.Tick(0.1f);
    EXPECT_EQ(r.updates, 1) << "no frames under an inactive parent";

    go.transform().SetParent(nullptr);
    EXPECT_TRUE(go.activeInHierarchy());
    EXPECT_EQ(FindObjectOfType<Recorder>(scene), &r);
    EXPECT_EQ(Journal().back(), "a.Enable");
    scene.Tick(0.1f);
    EXPECT_EQ(r.updates, 2);
}

// An object that was never active wakes when a move brings it into the live hierarchy.
TEST_F(Lifecycle, ObjectBornUnderAnInactiveParentWakesWhenMovedOut) {
    GameObject& hidden = scene.CreateObject("hidden");
    hidden.SetActive(false);
    GameObject& go = scene.CreateObject("a", &hidden.transform());
    GameObject& kid = scene.CreateObject("k", &go.transform());
    Add(go, "a");
    Add(kid, "k");
    scene.Tick(0.1f);
    EXPECT_TRUE(Journal().empty());
    go.transform().SetParent(nullptr);
    EXPECT_TRUE(kid.activeInHierarchy());
    scene.Tick(0.1f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.Enable", "k.Awake", "k.Enable", "a.Start",
                                                   "k.Start", "a.Update", "k.Update", "a.Late", "k.Late"}));
}

namespace {
int g_offRuns = 0;  // updates a component got while it was not active, enabled and alive

// Meddles with a random other component or object from inside its own Update, so the changes
// also come while the frame walk is half way through a class.
class Meddler : public Behaviour {
    ISLES_COMPONENT(Meddler)
public:
    std::function<void()> meddle;
    void Update() override {
        // The frame walk tests one kept byte; the plain rule is that only an active, enabled
        // component that is not being destroyed gets its frame.
        if (!Life().enabledNotified || IsDestroying() || !IsActiveAndEnabled()) ++g_offRuns;
        if (meddle) meddle();
    }
};
}  // namespace

// The byte the frame walk reads must be "enabled, active and not being destroyed" at every moment:
// a random script of switches, destroys (at once and later), new objects and re-parenting, between
// frames and from inside the updates, checked after every step.
TEST_F(Lifecycle, TheFrameWalksByteFollowsEveryEnableActivationAndDestroy) {
    Random rng(5);
    g_offRuns = 0;
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<Meddler>> meddlers;
    int checks = 0;
    auto checkAll = [&](const char* where) {
        for (auto& m : meddlers) {
            if (!m) continue;
            const auto& life = m->Life();
            ASSERT_EQ(life.runsFrames, life.enabledNotified && !m->IsDestroying()) << where;
            ++checks;
        }
    };
    auto pick = [&](auto& list) { return list[static_cast<size_t>(rng.Range(0, static_cast<int>(list.size())))].Get(); };
    std::function<void()> meddle;
    auto make = [&] {
        GameObject* parent = rng.Range(0, 3) == 0 ? nullptr : pick(objects);
        GameObject& go = scene.CreateObject("o", parent ? &parent->transform() : nullptr);
        objects.emplace_back(&go);
        for (int k = rng.Range(1, 3); k > 0; --k) {
            Meddler& m = go.AddComponent<Meddler>();
            m.meddle = [&] { if (rng.Range(0, 4) == 0) meddle(); };
            meddlers.emplace_back(&m);
        }
    };
    meddle = [&] {
        GameObject* go = pick(objects);
        Meddler* m = pick(meddlers);
        switch (rng.Range(0, 8)) {
            case 0: if (m) m->SetEnabled(!m->enabled()); break;
            case 1: if (go) go->SetActive(!go->activeSelf()); break;
            case 2: if (m) scene.Destroy(*m); break;
            case 3: if (go && rng.Range(0, 3) == 0) scene.Destroy(*go); break;
            case 4: if (go) scene.Destroy(*go, rng.Range(0.f, 0.05f)); break;
            case 5: if (objects.size() < 60) make(); break;
            case 6: if (GameObject* p = pick(objects); go && p) go->transform().SetParent(&p->transform()); break;
            default: break;
        }
        checkAll("after a change");
    };
    objects.emplace_back(&scene.CreateObject("first"));
    for (int i = 0; i < 12; ++i) make();
    for (int frame = 0; frame < 400; ++frame) {
        for (int k = rng.Range(0, 4); k > 0; --k) meddle();
        scene.Tick(1 / 60.f);
        checkAll("after a frame");
        std::erase_if(objects, [](const Ref<GameObject>& r) { return !r; });
        std::erase_if(meddlers, [](const Ref<Meddler>& r) { return !r; });
        while (objects.size() < 8) {
            objects.emplace_back(&scene.CreateObject("root"));
            make();
        }
    }
    EXPECT_GT(checks, 5000);  // the script kept enough components alive to mean something
    EXPECT_EQ(g_offRuns, 0);
}
