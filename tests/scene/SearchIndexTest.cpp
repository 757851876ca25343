// The scene searches read an index of components by class. It must agree with the plain walk
// over every live component (cast each, skip destroyed-marked and, unless asked, inactive ones)
// whatever happens in between: objects and components made and destroyed, objects hidden and
// shown, moved under other parents, templates copied, and classes first searched for late.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/util/Random.h"

using namespace isles;

namespace {

class Base : public Component {
    ISLES_COMPONENT(Base)
};
class Derived : public Base {
    ISLES_COMPONENT(Derived)
};
class Other : public Behaviour {
    ISLES_COMPONENT(Other)
};
struct Marker {  // not a component: found by a cross cast
    virtual ~Marker() = default;
};
class Marked : public Behaviour, public Marker {
    ISLES_COMPONENT(Marked)
};

// The reference answer: it reads no index, only the scene's own list, and keeps that list's order.
// Callers compare whole vectors, so a search that finds the right components in another order
// fails too.
template <class T>
std::vector<T*> Walk(Scene& scene, bool includeInactive) {
    std::vector<T*> out;
    for (Component* c : scene.AllComponents()) {
        if (c->IsDestroying()) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

// Checks the scene-wide searches with and without inactive objects; the single search must return
// the first entry of the list, or null when it is empty. The per-object lookups are held to a
// plain cast over the object's components, with no filter: there a component marked destroyed or
// on a hidden object still counts.
template <class T>
void ExpectSameAsWalk(Scene& scene, const std::string& when) {
    for (bool inactive : {false, true}) {
        std::vector<T*> walked = Walk<T>(scene, inactive);
        EXPECT_EQ(FindObjectsOfType<T>(scene, inactive), walked) << when << ", inactive " << inactive;
        EXPECT_EQ(FindObjectOfType<T>(scene, inactive), walked.empty() ? nullptr : walked.front()) << when;
    }
    for (GameObject* go : scene.AllObjects()) {
        T* cast = nullptr;
        std::vector<T*> all;
        for (auto& c : go->Components())
            if (auto* t = dynamic_cast<T*>(c.get())) {
                if (!cast) cast = t;
                all.push_back(t);
            }
        EXPECT_EQ(go->GetComponent<T>(), cast) << when << ", object " << go->name;
        std::vector<T*> got;
        go->GetComponents(got);
        EXPECT_EQ(got, all) << when << ", object " << go->name;
    }
}

// Range leaves out its upper bound, so this adds zero to three components. A kind may repeat,
// which gives GetComponents several matches on one object.
void AddSome(GameObject& go, Random& random) {
    int n = random.Range(0, 4);
    for (int i = 0; i < n; ++i) {
        switch (random.Range(0, 4)) {
            case 0: go.AddComponent<Base>(); break;
            case 1: go.AddComponent<Derived>(); break;
            case 2: go.AddComponent<Other>(); break;
            default: go.AddComponent<Marked>(); break;
        }
    }
}

}  // namespace

// The seed is fixed, so a failing step number comes up again on the next run. Each step makes one
// random change, then compares at once, before a later change could cover up a stale entry.
TEST(SearchIndex, AgreesWithTheWalkOverEveryComponentThroughAChangingScene) {
    Scene scene(1);
    Random random(5);
    GameObject& tmpl = scene.CreateTemplate("template");
    tmpl.AddComponent<Derived>();
    tmpl.AddComponent<Marked>();
    scene.CreateTemplate("templateChild", &tmpl.transform()).AddComponent<Base>();
    // Refs rather than pointers: an object can go away along with a destroyed parent, and the live
    // list is rebuilt from these every step.
    std::vector<Ref<GameObject>> made;
    for (int step = 0; step < 400; ++step) {
        std::vector<GameObject*> live;
        for (auto& r : made)
            if (r && !r->IsDestroying()) live.push_back(r.Get());
        GameObject* pick = live.empty() ? nullptr : live[static_cast<size_t>(random.Range(0, static_cast<int>(live.size())))];
        // With nothing alive, pick is null and case 0 is forced; the cases that dereference pick
        // therefore run only when it is set.
        switch (live.empty() ? 0 : random.Range(0, 8)) {
            case 0:
            case 1: {
                Transform* parent = pick && random.Range(0, 2) ? &pick->transform() : nullptr;
                GameObject& go = scene.CreateObject("o" + std::to_string(step), parent);
                AddSome(go, random);
                made.emplace_back(&go);
                break;
            }
            case 2: scene.Destroy(*pick); break;
            case 3:
                // Index 0 is left alone: with three components the draw is 1 or 2, and with a
                // single one nothing is destroyed.
                if (pick->Components().size() > 1)
                    scene.Destroy(*pick->Components()[static_cast<size_t>(random.Range(1, static_cast<int>(pick->Components().size())))]);
                break;
            case 4: pick->SetActive(!pick->activeSelf()); break;
            case 5: {
                // May be pick itself or an object below it; such moves are not filtered out here,
                // so SetParent gets them as well.
                GameObject* other = live[static_cast<size_t>(random.Range(0, static_cast<int>(live.size())))];
                pick->transform().SetParent(random.Range(0, 3) ? &other->transform() : nullptr);
                break;
            }
            case 6: made.emplace_back(scene.Instantiate(tmpl, pick ? &pick->transform() : nullptr)); break;
            default: scene.Tick(0.1f); break;
        }
        std::string when = "step " + std::to_string(step);
        ExpectSameAsWalk<Base>(scene, when);
        ExpectSameAsWalk<Other>(scene, when);
        ExpectSameAsWalk<Transform>(scene, when);
        if (step >= 150) ExpectSameAsWalk<Derived>(scene, when);  // searched for the first time late
        // Neither type was asked for until now, so the first search has to find components made
        // long before it. Marker does not derive from Component and is reached only through
        // Marked.
        if (step >= 250) {
            ExpectSameAsWalk<Behaviour>(scene, when);
            ExpectSameAsWalk<Marker>(scene, when);
        }
        // EXPECT does not end the test, so without this one mismatch would be reported again at
        // each later step.
        if (HasFailure()) return;
    }
    // Two empty lists would agree as well; these checks keep the run from passing on a scene with
    // little in it.
    EXPECT_GT(Walk<Base>(scene, true).size(), 20u) << "the run should leave a busy scene behind";
    EXPECT_GT(Walk<Base>(scene, true).size(), Walk<Base>(scene, false).size()) << "and some of it hidden";
}
