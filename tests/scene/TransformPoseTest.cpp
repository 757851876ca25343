// A transform keeps its world position once worked out. Whatever changes above it (a parent
// moved, turned or scaled, a new parent, an object switched off and on), the kept value must be
// the one the walk up the parents gives now, bit for bit: TransformPoint on the parent never
// reads a kept value, so it is the reference. The children live in a short list of the
// transform's own, checked against plain vectors.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/util/Random.h"

using namespace isles;

namespace {

Vec3 Walked(const Transform& t) { return t.parent() ? t.parent()->TransformPoint(t.localPosition()) : t.localPosition(); }

bool SameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// root - a - b - c, and root - d, each a little off and turned, so every step up changes the sums.
struct Chain {
    Scene scene{1};
    Transform *root, *a, *b, *c, *d;
    Chain() {
        root = &scene.CreateObject("root").transform();
        a = &scene.CreateObject("a", root).transform();
        b = &scene.CreateObject("b", a).transform();
        c = &scene.CreateObject("c", b).transform();
        d = &scene.CreateObject("d", root).transform();
        float k = 0.3f;
        for (Transform* t : All()) {
            t->SetLocalPosition({k, 2 * k, -k});
            t->SetLocalRotation(Quat::Euler(10 * k, 70 * k, -5 * k));
            k += 0.7f;
        }
    }
    std::vector<Transform*> All() const { return {root, a, b, c, d}; }
};

void ExpectAllCurrent(const Chain& w, const std::string& what) {
    for (Transform* t : w.All())
        EXPECT_TRUE(SameBits(t->position(), Walked(*t))) << what << ": " << t->gameObject().name;
}

}  // namespace

TEST(TransformPose, KeptPositionsFollowEveryChangeAbove) {
    const std::vector<std::pair<std::string, std::function<void(Chain&)>>> changes = {
        {"parent moved", [](Chain& w) { w.b->SetLocalPosition({5, -1, 2}); }},
        {"root moved by its world position", [](Chain& w) { w.root->SetPosition({-3, 0, 9}); }},
        {"grandparent turned", [](Chain& w) { w.a->SetLocalRotation(Quat::Euler(0, 123, 0)); }},
        {"grandparent looks elsewhere", [](Chain& w) { w.a->LookAt({40, 3, -7}); }},
        {"parent scaled", [](Chain& w) { w.b->SetLocalScale({2, 0.5f, 3}); }},
        // Its own turn and scale leave a transform's world position, not its children's.
        {"turned and scaled itself", [](Chain& w) {
             w.b->SetLocalRotation(Quat::Euler(30, -60, 5));
             w.b->SetLocalScale({0.5f, 2, 1.5f});
         }},
        {"looks elsewhere itself", [](Chain& w) { w.b->LookAt({-9, 4, 12}); }},
        {"root scaled to zero on one axis", [](Chain& w) { w.root->SetLocalScale({1, 0, 1}); }},
        {"re-parented keeping the world pose", [](Chain& w) { w.b->SetParent(w.d, true); }},
        {"re-parented keeping the local pose", [](Chain& w) { w.b->SetParent(w.d, false); }},
        {"made a root", [](Chain& w) { w.b->SetParent(nullptr, false); }},
        {"moved to the front of its siblings", [](Chain& w) { w.d->SetAsFirstSibling(); }},
        {"switched off, moved above, switched on",
         [](Chain& w) {
             w.b->gameObject().SetActive(false);
             w.a->Translate({1, 1, 1});
             w.b->gameObject().SetActive(true);
         }},
        {"switched off and on",
         [](Chain& w) {
             w.a->gameObject().SetActive(false);
             w.a->gameObject().SetActive(true);
         }},
    };
    for (auto& [what, change] : changes) {
        Chain w;
        ExpectAllCurrent(w, what + " (before)");  // every position kept
        change(w);
        ExpectAllCurrent(w, what);
        w.scene.Tick(1 / 60.f);
        ExpectAllCurrent(w, what + " (a frame later)");
    }
}

// A random script over a small forest: changes and reads interleaved, so positions are kept at
// every depth when the changes come, and a subtree taken from under a parent whose own position
// is not kept.
TEST(TransformPose, KeptPositionsMatchTheWalkThroughARandomScript) {
    Scene scene(3);
    Random rng(11);
    std::vector<Transform*> ts;
    for (int i = 0; i < 24; ++i) {
        Transform* parent = i < 3 ? nullptr : ts[static_cast<size_t>(rng.Range(0, i))];
        ts.push_back(&scene.CreateObject("t" + std::to_string(i), parent).transform());
    }
    auto any = [&] { return ts[static_cast<size_t>(rng.Range(0, static_cast<int>(ts.size())))]; };
    auto small = [&] { return Vec3{rng.Range(-4.f, 4.f), rng.Range(-4.f, 4.f), rng.Range(-4.f, 4.f)}; };
    for (int step = 0; step < 3000; ++step) {
        Transform* t = any();
        switch (rng.Range(0, 9)) {
            case 0: t->SetLocalPosition(small()); break;
            case 1: t->SetPosition(small()); break;
            case 2: t->SetLocalRotation(Quat::Euler(small() * 40)); break;
            case 3: t->SetLocalScale({rng.Range(0.5f, 2.f), rng.Range(0.5f, 2.f), rng.Range(0.5f, 2.f)}); break;
            case 4: t->SetParent(rng.Range(0, 4) == 0 ? nullptr : any(), rng.Range(0, 2) == 0); break;
            case 5: t->gameObject().SetActive(!t->gameObject().activeSelf()); break;
            case 6: t->LookAt(small()); break;
            default:
                for (int k = 0; k < 4; ++k) (void)any()->position();  // keep some
                break;
        }
        Transform* probe = any();
        ASSERT_TRUE(SameBits(probe->position(), Walked(*probe))) << "step " << step;
    }
    for (Transform* t : ts) EXPECT_TRUE(SameBits(t->position(), Walked(*t))) << t->gameObject().name;
}

// The child lists against plain vectors run through the same moves: new parents, sibling moves
// to either end and between, objects destroyed; order and parents must agree throughout.
TEST(TransformPose, ChildOrderFollowsEveryMove) {
    Scene scene(5);
    Random rng(23);
    std::vector<Transform*> ts;
    std::map<Transform*, std::vector<Transform*>> model;
    auto unlink = [&](Transform* t) {
        if (!t->parent()) return;
        auto& sib = model[t->parent()];
        sib.erase(std::find(sib.begin(), sib.end(), t));
    };
    for (int i = 0; i < 12; ++i) {
        Transform* parent = i < 2 ? nullptr : ts[static_cast<size_t>(rng.Range(0, i))];
        ts.push_back(&scene.CreateObject("c" + std::to_string(i), parent).transform());
        if (parent) model[parent].push_back(ts.back());
    }
    for (int step = 0; step < 2000; ++step) {
        Transform* t = ts[static_cast<size_t>(rng.Range(0, static_cast<int>(ts.size())))];
        if (rng.Range(0, 2) == 0) {
            Transform* p = rng.Range(0, 5) == 0 ? nullptr : ts[static_cast<size_t>(rng.Range(0, static_cast<int>(ts.size())))];
            if (p == t->parent() || (p && p->IsChildOf(*t))) continue;  // refused: nothing changes
            unlink(t);
            t->SetParent(p);
            if (p) model[p].push_back(t);
        } else if (t->parent()) {
            auto& sib = model[t->parent()];
            int n = static_cast<int>(sib.size());
            int k = rng.Range(-1, n + 1);
            t->SetSiblingIndex(k);
            sib.erase(std::find(sib.begin(), sib.end(), t));
            sib.insert(sib.begin() + std::clamp(k, 0, n - 1), t);
        }
        for (Transform* p : ts) {
            const auto& want = model[p];
            ASSERT_EQ(p->children().ToVector(), want) << "step " << step << ", " << p->gameObject().name;
            for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(want[i]->GetSiblingIndex(), static_cast<int>(i));
        }
    }
    // Destroying an object takes it out of its parent's list, the others keeping their order.
    Transform* leaf = nullptr;
    for (Transform* t : ts)
        if (t->parent() && t->childCount() == 0) leaf = t;
    ASSERT_NE(leaf, nullptr);
    Transform* p = leaf->parent();
    unlink(leaf);
    scene.Destroy(leaf->gameObject());
    scene.Tick(1 / 60.f);
    EXPECT_EQ(p->children().ToVector(), model[p]);
}
