#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/scene/ObjectCopier.h"
#include "platform/util/Log.h"
#include "platform/util/ScratchList.h"

namespace isles {

Scene::Scene(uint64_t seed) : random_(seed), routines_(std::make_unique<RoutineRunner>(time_)) {
    layers_.resize(32);
    layers_[0] = "Default";
    AddServiceRef<RoutineRunner>(*routines_);
    AddServiceRef<Scene>(*this);
    RegisterPlatformComponents();
    InstallPlatformSystems(*this);
}

Scene::~Scene() {
    // Components see OnDestroy in reverse creation order, then objects are freed children first.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
        Component* c = *it;
        if (c->Life().enabledNotified) {
            c->MutableLife().enabledNotified = c->MutableLife().runsFrames = false;
            c->OnDisable();
        }
        if (c->Life().awoken) c->OnDestroy();
    }
    components_.clear();
    Index().ClearLists();
    routines_.reset();
    while (!objects_.empty()) objects_.pop_back();
    serviceCache_.clear();
    services_.clear();
}

GameObject& Scene::NewObject(std::string name, Transform* parent, bool isTemplate) {
    auto go = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *go;
    ref.MarkTemplate(isTemplate);
    objects_.push_back(std::move(go));
    if (parent) ref.transform().SetParent(parent, false);
    if (!isTemplate) {
        std::vector<GameObject*> changed;
        ref.RefreshActive(changed);
        OnComponentAdded(ref.transform());
    }
    return ref;
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, false);
}

GameObject& Scene::CreateTemplate(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, true);
}

std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->IsTemplate() && !o->IsDestroying() && !o->transform().parent()) out.push_back(o.get());
    return out;
}

GameObject* Scene::FindByName(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->IsTemplate() && !o->IsDestroying() && o->name == name) return o.get();
    return nullptr;
}

void Scene::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) layers_[static_cast<size_t>(layer)] = std::move(name);
}

int Scene::LayerFromName(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (!layers_[i].empty() && layers_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string Scene::LayerName(int layer) const {
    if (layer < 0 || layer >= 32) return {};
    return layers_[static_cast<size_t>(layer)];
}

const SpriteInfo* Scene::FindSprite(std::string_view name) const {
    for (auto& s : sprites_)
        if (s.name == name) return &s;
    return nullptr;
}

void Scene::AddSystem(FramePhase phase, SceneSystem& system) { systems_[phase].push_back(&system); }

void* Scene::FindService(std::type_index type) {
    // Components ask for services many times a frame and the map compares type names as text, so
    // answers (misses too) are kept by the address of the name. One type seen through two
    // addresses simply gets two entries. Adding a service forgets them all.
    const char* name = type.name();
    for (const auto& [known, service] : serviceCache_)
        if (known == name) return service;
    auto it = services_.find(type);
    void* found = it == services_.end() ? nullptr : it->second.get();
    serviceCache_.emplace_back(name, found);
    return found;
}

// ---- lifecycle -------------------------------------------------------------------------------

Scene::ClassCalls* Scene::FindClassCalls(std::vector<ClassCalls>& list, const Component* c) {
    auto known = classes_.find(c->Kind());
    if (known == classes_.end()) return nullptr;  // a transform, or a template's component
    const uint32_t rank = known->second.rank;
    auto it = std::lower_bound(list.begin(), list.end(), rank,
                               [](const ClassCalls& k, uint32_t r) { return k.rank < r; });
    return it != list.end() && it->rank == rank ? &*it : nullptr;
}

Scene::ClassCalls& Scene::ClassCallsFor(std::vector<ClassCalls>& list, const Component* c, bool late) {
    if (ClassCalls* calls = FindClassCalls(list, c)) return *calls;
    // Every component of one concrete class has the same hook.
    Component::FrameWalk walk = c->DirectFrameWalk(late);
    if (!walk) {
        using component_detail::FrameWalker;
        walk = late ? [](Component** b, Component** e) { return FrameWalker::Walk<true>(b, e, [](Component& x) { x.LateUpdate(); }); }
                    : [](Component** b, Component** e) { return FrameWalker::Walk<false>(b, e, [](Component& x) { x.Update(); }); };
    }
    const uint32_t rank = classes_.at(c->Kind()).rank;
    auto at = std::upper_bound(list.begin(), list.end(), rank,
                               [](uint32_t r, const ClassCalls& k) { return r < k.rank; });
    return *list.insert(at, ClassCalls{rank, walk, {}});
}

void Scene::MakeFrameRoom(const Component* c) {
    if (walking_) {
        roomLater_.push_back(c);
        return;
    }
    const size_t live = classes_.at(c->Kind()).live;
    for (bool late : {false, true}) {
        auto& items = ClassCallsFor(late ? lateUpdates_ : updates_, c, late).items;
        if (items.capacity() < live) items.reserve(std::max(live, 2 * items.capacity()));
    }
    // Every live component may wait to start at once (a reveal wakes many), and the start list
    // is swapped with its working copy, so both hold room for all. The working copy is being
    // walked while starts run: RunStarts gives it its room when it is done.
    const size_t all = components_.size();
    if (pendingStart_.capacity() < all) pendingStart_.reserve(std::max(all, 2 * pendingStart_.capacity()));
    if (!starting_ && startBatch_.capacity() < pendingStart_.capacity()) startBatch_.reserve(pendingStart_.capacity());
}

void Scene::AddFrameCall(std::vector<ClassCalls>& list, Component* c, bool late) {
    // A component that waited (disabled) starts after younger ones of its class: find its place.
    auto& items = ClassCallsFor(list, c, late).items;
    const uint64_t seq = c->Life().sequence;
    auto it = std::upper_bound(items.begin(), items.end(), seq,
                               [](uint64_t s, const Component* x) { return s < x->Life().sequence; });
    items.insert(it, c);
}

void Scene::OnComponentAdded(Component& c) {
    c.MutableLife().sequence = nextSequence_++;
    components_.push_back(&c);
    Index().Added(c);
    if (dynamic_cast<Transform*>(&c)) {
        // Transforms have no hooks; keep them out of the frame lists.
        c.MutableLife().awoken = c.MutableLife().started = true;
        return;
    }
    auto cls = classes_.try_emplace(c.Kind(), ClassInfo{static_cast<uint32_t>(classes_.size())}).first;
    ++cls->second.live;
    MakeFrameRoom(&c);
    if (batch_) return;
    if (c.gameObject().activeInHierarchy()) {
        Awaken(c);
        Enable(c);
    }
}

void Scene::Awaken(Component& c) {
    if (c.Life().awoken) return;
    c.MutableLife().awoken = true;
    ++awakenings_;
    pendingStart_.push_back(&c);
    c.Awake();
}

void Scene::Enable(Component& c) {
    if (c.Life().enabledNotified || c.IsDestroying() || !c.IsActiveAndEnabled()) return;
    c.MutableLife().enabledNotified = c.MutableLife().runsFrames = true;
    c.OnEnable();
}

void Scene::Disable(Component& c) {
    if (!c.Life().enabledNotified) return;
    c.MutableLife().enabledNotified = c.MutableLife().runsFrames = false;
    c.OnDisable();
}

void Scene::OnActiveChanged(GameObject& go) {
    // A dying object detached from an inactive parent turns active for a moment: it must not wake.
    if (batch_ || go.IsTemplate() || go.IsDestroying()) return;
    // Copy: Awake may add components to the object.
    ScratchList<Component*>::Lease comps(ScratchList<Component*>::ForThread());
    for (auto& c : go.Components()) comps->push_back(c.get());
    for (Component* c : *comps) {
        if (go.activeInHierarchy()) {
            Awaken(*c);
            Enable(*c);
        } else {
            Disable(*c);
        }
    }
}

void Scene::OnEnabledChanged(Component& c) {
    if (batch_ || !c.Life().awoken) return;
    if (c.IsActiveAndEnabled()) Enable(c);
    else Disable(c);
}

void Scene::BeginBatch() { batch_ = true; }

void Scene::EndBatch() {
    batch_ = false;
    std::vector<Component*> comps = components_;
    for (Component* c : comps)
        if (!c->IsDestroying() && c->gameObject().activeInHierarchy()) Awaken(*c);
    for (Component* c : comps)
        if (!c->IsDestroying()) Enable(*c);
    for (auto& [phase, list] : systems_)
        for (SceneSystem* s : list) s->OnSceneLoaded();
}

void Scene::RunStarts() {
    if (pendingStart_.empty()) return;
    // Swap with a kept list: components that wait (disabled ones) go back every frame, and a
    // fresh vector would allocate for them each time.
    startBatch_.swap(pendingStart_);
    starting_ = true;
    for (Component* c : startBatch_) {
        if (c->IsDestroying()) continue;
        if (!c->IsActiveAndEnabled()) {
            pendingStart_.push_back(c);  // starts when it first becomes active and enabled
            continue;
        }
        c->MutableLife().started = true;
        ++starts_;
        AddFrameCall(updates_, c, false);
        AddFrameCall(lateUpdates_, c, true);
        c->Start();
    }
    starting_ = false;
    startBatch_.clear();
    if (startBatch_.capacity() < pendingStart_.capacity()) startBatch_.reserve(pendingStart_.capacity());
}

void Scene::RunUpdates(bool late) {
    // Starts only happen in step 2, so neither the classes nor their lists grow while we walk.
    walking_ = true;
    for (ClassCalls& calls : late ? lateUpdates_ : updates_) {
        if (calls.items.empty()) continue;  // every one of the class left, or none started yet
        Component** const first = calls.items.data();
        if (calls.walk(first, first + calls.items.size())) std::erase(calls.items, nullptr);
    }
    walking_ = false;
    // Components made during the walk get their room now. One destroyed since is still in the
    // scene until the end of the frame, so its class is known.
    for (const Component* c : roomLater_) MakeFrameRoom(c);
    roomLater_.clear();
}

void Scene::Tick(float realSeconds) {
    // 1. Time.
    time_.unscaledDeltaTime = realSeconds;
    time_.deltaTime = realSeconds * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += realSeconds;
    ++time_.frameCount;
    // 2. Start.
    RunStarts();
    // 3. Physics.
    for (SceneSystem* s : systems_[FramePhase::Physics]) s->Tick();
    // 4. Update.
    RunUpdates(false);
    // 5. Routines and delayed calls.
    routines_->Tick();
    // 6. Navigation, then animators.
    for (SceneSystem* s : systems_[FramePhase::Navigation]) s->Tick();
    for (SceneSystem* s : systems_[FramePhase::Animation]) s->Tick();
    // 7. Tweens.
    for (SceneSystem* s : systems_[FramePhase::Tweens]) s->Tick();
    // 8. LateUpdate.
    RunUpdates(true);
    // 9. End of frame.
    EndOfFrame();
    input_.BeginFrame();
}

// ---- creation and destruction ----------------------------------------------------------------

GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
    Transform& t = original.transform();
    return Instantiate(original, t.localPosition(), t.localRotation(), parent);
}

GameObject* Scene::Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    // A copy placed inside what it copies would have to contain itself: a template used as its
    // own parent (or an enemy that is its own spawn point) would copy without end.
    for (Transform* t = parent; t; t = t->parent())
        if (&t->gameObject() == &original) {
            Log::Error("Instantiate " + original.name + ": the parent '" + parent->gameObject().name +
                       "' lies inside the object being copied; nothing is made");
            return nullptr;
        }
    BeginBatch();
    GameObject* copy = CopyHierarchy(*this, original, parent);
    batch_ = false;
    if (!copy) return nullptr;
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
    // Awake the copy's components now, in creation order.
    std::vector<Component*> comps;
    std::vector<GameObject*> stack{copy};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        std::vector<GameObject*> unused;
        g->RefreshActive(unused);
        for (auto& c : g->Components()) comps.push_back(c.get());
        for (auto it = g->transform().children().rbegin(); it != g->transform().children().rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    std::sort(comps.begin(), comps.end(),
              [](Component* a, Component* b) { return a->Life().sequence < b->Life().sequence; });
    for (Component* c : comps)
        if (c->gameObject().activeInHierarchy()) Awaken(*c);
    for (Component* c : comps) Enable(*c);
    return copy;
}

void Scene::MarkDestroying(GameObject& go) {
    if (go.IsDestroying()) return;
    go.MarkDestroying();
    for (auto& c : go.Components()) MarkDestroying(*c);
    for (Transform* child : go.transform().children()) MarkDestroying(child->gameObject());
}

void Scene::MarkDestroying(Component& c) {
    c.MarkDestroying();
    c.MutableLife().runsFrames = false;
}

void Scene::Destroy(Object& target, float delay) {
    if (target.IsDestroying()) return;
    if (delay > 0) {
        delayedDestroy_.push_back({RefBase(&target), time_.time + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(&target)) {
        MarkDestroying(*go);
    } else if (auto* c = dynamic_cast<Component*>(&target)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroying a Transform is not allowed; destroy its object instead");
            return;
        }
        MarkDestroying(*c);
    }
    pendingDestroy_.push_back(&target);
}

void Scene::ForgetComponent(Component* c) {
    auto drop = [c](std::vector<Component*>& v) { v.erase(std::remove(v.begin(), v.end(), c), v.end()); };
    // The live list is in creation order, so the entry is found by its sequence rather than by a
    // walk over every component (a clean-up frame forgets many); the walk stays as the fallback.
    const uint64_t seq = c->Life().sequence;
    auto at = std::lower_bound(components_.begin(), components_.end(), seq,
                               [](const Component* a, uint64_t s) { return a->Life().sequence < s; });
    if (at != components_.end() && *at == c) components_.erase(at);
    else drop(components_);
    Index().Removed(*c);  // a template's component was never indexed: nothing to drop
    if (!c->gameObject().IsTemplate())
        if (auto cls = classes_.find(c->Kind()); cls != classes_.end()) --cls->second.live;
    drop(pendingStart_);
    if (!c->Life().started) return;  // never in the frame lists
    for (auto* list : {&updates_, &lateUpdates_}) {
        ClassCalls* calls = FindClassCalls(*list, c);
        if (!calls) continue;  // left already: its class needs no frames of that kind
        auto& items = calls->items;
        auto it = std::lower_bound(items.begin(), items.end(), seq,
                                   [](const Component* a, uint64_t s) { return a->Life().sequence < s; });
        if (it != items.end() && *it == c) items.erase(it);
    }
}

void Scene::DestroyComponentNow(Component& c) {
    // A component destroyed on its own and then with its object (or a child and then its
    // parent) appears twice in one batch; it says goodbye once.
    if (c.Life().tornDown) return;
    c.MutableLife().tornDown = true;
    Disable(c);
    if (c.Life().awoken) c.OnDestroy();
    routines_->StopAll(c);
    routines_->CancelInvokes(c);
    ForgetComponent(&c);
}

void Scene::DestroyNow(GameObject& go) {
    // Children first, so a parent's OnDestroy still sees its own components.
    std::vector<Transform*> kids = go.transform().children().ToVector();
    for (Transform* k : kids) DestroyNow(k->gameObject());
    for (auto it = go.Components().rbegin(); it != go.Components().rend(); ++it) DestroyComponentNow(**it);
}

void Scene::EndOfFrame() {
    for (auto& d : delayedDestroy_) {
        Object* o = d.target.GetObject();
        if (o && !o->IsDestroying() && time_.time + kTimeEpsilon >= d.deadline) {
            d.target.Reset();
            Destroy(*o);
        } else if (!o) {
            d.target.Reset();
        }
    }
    std::erase_if(delayedDestroy_, [](const Delayed& d) { return d.target.IsNull(); });

    // OnDestroy may destroy more; loop until nothing is pending.
    while (!pendingDestroy_.empty()) {
        std::vector<Object*> batch;
        batch.swap(pendingDestroy_);
        std::vector<GameObject*> freeObjects;
        std::vector<Component*> freeComponents;
        for (Object* o : batch) {
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                DestroyNow(*go);
                freeObjects.push_back(go);
            } else {
                auto* c = static_cast<Component*>(o);
                DestroyComponentNow(*c);
                freeComponents.push_back(c);
            }
        }
        for (Component* c : freeComponents) {
            auto owned = c->gameObject().DetachComponent(*c);
            owned.reset();
        }
        for (GameObject* go : freeObjects) {
            // Free the subtree: collect, detach from the parent, then release children first.
            std::vector<GameObject*> subtree;
            std::vector<GameObject*> stack{go};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                subtree.push_back(g);
                for (Transform* k : g->transform().children()) stack.push_back(&k->gameObject());
            }
            go->transform().SetParent(nullptr, false);
            for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
                GameObject* g = *it;
                auto pos = std::find_if(objects_.begin(), objects_.end(),
                                        [g](const std::unique_ptr<GameObject>& p) { return p.get() == g; });
                if (pos != objects_.end()) objects_.erase(pos);
            }
        }
    }
}

}  // namespace isles
