/*
 * Owns the entities of one game world and drives them through frames. Frame advances the clock,
 * then runs input, fixed steps, updates, the scheduler, animation, late updates, destruction and
 * drawing in that order. Components reach the per-frame hook lists through activation: Refresh
 * decides who should be live, OnCreate and OnEnable follow, and RunStarts calls OnStart before
 * listing them. Hooks may create, move or destroy objects while they run, so removals from the
 * lists leave holes, queues are swapped out before they are worked off, and waiting targets are
 * held as Refs.
 */
#include "engine/core/world.h"

#include "engine/core/log.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

namespace ridge {
namespace {

World*& CurrentWorld() {
    static World* w = nullptr;
    return w;
}

constexpr std::uint32_t kListHooks[] = {kHookFixedStep, kHookUpdate, kHookLateUpdate,
                                        kHookImmediateGui};
/// More fixed steps than this in one frame are dropped rather than run late (spiral guard).
constexpr int kMaxFixedStepsPerFrame = 8;

}  // namespace

// Worlds nest: the newest becomes the current one and remembers which it displaced, so its
// destructor can put that one back.
World::World() : scheduler_(*this), previous_(CurrentWorld()) { CurrentWorld() = this; }

World::~World() {
    // Tear down as a scene unload would: every created component gets OnDisable and OnDestroy.
    std::vector<Transform*> roots = Roots();
    // The copied list is walked because DestroyNow takes each root out of roots_. The systems are
    // cleared afterwards, so they still exist while the teardown hooks run.
    for (Transform* r : roots) DestroyNow(r->entity());
    systems_.clear();
    if (CurrentWorld() == this) CurrentWorld() = previous_;
}

World* World::Current() { return CurrentWorld(); }

std::size_t World::NextSystemSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

// ---------------------------------------------------------------- creation

Entity& World::CreateEntity(std::string name, Transform* parent, SceneHandle scene) {
    auto owned = std::unique_ptr<Entity>(new Entity(*this, std::move(name), scene));
    Entity& e = *owned;
    e.worldIndex_ = entities_.size();
    entities_.push_back(std::move(owned));
    const ComponentType& tt = TypeRegistry::Of<Transform>();
    auto transform = std::make_unique<Transform>();
    Transform* t = transform.get();
    e.transform_ = t;
    e.Attach(std::move(transform), &tt, tt.hooks);
    if (parent) {
        e.scene_ = parent->entity().scene_;
        t->parent_ = parent;
        parent->children_.push_back(t);
    } else {
        RootAdd(*t);
    }
    return e;
}

Entity& World::Spawn(const Entity& original, Transform* parent) {
    const Transform& src = original.transform();
    // Spawned as a root first, so the local values pass unchanged as a world pose; SetParent
    // without keepWorld then keeps them as local values under the new parent.
    Entity& copy = Spawn(original, src.localPosition(), src.localRotation(), nullptr);
    copy.transform().SetParent(parent, false);
    return copy;
}

Entity& World::Spawn(const Entity& original, Vec3 position, Quat rotation, Transform* parent) {
    // Holds back activation until the copy is complete and placed: the batch ends as the function
    // returns, so OnCreate and OnEnable find the whole tree with its references redirected.
    ActivationBatch batch(*this);

    // Pass 1: the entity tree with fresh ids, and reserved ids for every component.
    std::unordered_map<std::uint64_t, ObjectId> remap;
    struct Pending {
        const Component* source;
        Entity* target;
        ObjectId id;
    };
    std::vector<Pending> pending;
    std::function<Entity&(const Entity&, Transform*)> copyTree = [&](const Entity& src,
                                                                      Transform* into) -> Entity& {
        Entity& dst = CreateEntity(src.name, into, into ? into->entity().scene() : src.scene());
        dst.tag = src.tag;
        dst.layer_ = src.layer_;
        dst.activeSelf_ = src.activeSelf_;
        const Transform& st = src.transform();
        Transform& dt = dst.transform();
        dt.localPosition_ = st.localPosition_;
        dt.localRotation_ = st.localRotation_;
        dt.localScale_ = st.localScale_;
        dt.MarkDirty();
        remap[src.Id().Packed()] = dst.Id();
        remap[st.Id().Packed()] = dt.Id();
        for (const auto& c : src.components()) {
            if (c.get() == src.transform_ || c->destroying_) continue;
            // Ids are reserved before any component is cloned, because a component may refer to
            // one that is cloned later.
            ObjectId id = ObjectRegistry::Reserve();
            remap[c->Id().Packed()] = id;
            pending.push_back({c.get(), &dst, id});
        }
        for (Transform* child : st.children()) copyTree(child->entity(), &dt);
        return dst;
    };
    Entity& root = copyTree(original, parent);

    // Pass 2: copy the components; references into the original tree follow the map.
    {
        RefRemapScope scope([&](ObjectId id) {
            auto it = remap.find(id.Packed());
            // An id from outside the copied tree is not in the map and stays as it is, so such a
            // reference still points to the same object.
            return it == remap.end() ? id : it->second;
        });
        for (const Pending& p : pending) {
            const ComponentType* type = p.source->type_;
            if (!type || !type->clone) {
                Log::Error("Spawn '{}': component {} cannot be copied; left out", original.name,
                           p.source->TypeName());
                ObjectRegistry::Release(p.id);
                continue;
            }
            std::unique_ptr<Component> clone;
            {
                // The clone has to take the id that the map already hands out for it.
                ReservedIdScope reserved(p.id);
                clone = type->clone(*p.source);
            }
            p.target->Attach(std::move(clone), type, p.source->hooks_);
        }
    }
    root.transform().SetPositionAndRotation(position, rotation);
    return root;
}

// ---------------------------------------------------------------- activation

World::ActivationBatch::ActivationBatch(World& world) : world_(world) { ++world_.batchDepth_; }

// Batches nest; only the end of the outermost one flushes.
World::ActivationBatch::~ActivationBatch() {
    if (--world_.batchDepth_ == 0) world_.FlushActivation();
}

void World::ComponentAttached(Component& c) { RefreshActivation(c.entity()); }

void World::RefreshActivation(Entity& entity) {
    pendingActivation_.emplace_back(&entity);
    if (batchDepth_ == 0) FlushActivation();
}

void World::FlushActivation() {
    // Every queued object is refreshed as one set: all OnCreate calls, then all OnEnable calls.
    while (!pendingActivation_.empty()) {
        // A hook can call RefreshActivation again, which flushes at once when no batch is open.
        // With the queue swapped out first, that inner flush sees only the new entries.
        std::vector<Ref<Entity>> queue;
        queue.swap(pendingActivation_);
        std::vector<Component*> creates, enables;
        for (auto& ref : queue) {
            Entity* e = ref.Get();
            if (!e) continue;
            const Transform* parent = e->transform().parent();
            Refresh(*e, parent ? parent->entity().activeInHierarchy() : true, creates, enables);
        }
        std::vector<Ref<Component>> enableRefs(enables.begin(), enables.end());
        // OnCreate of everything first, then OnEnable: components may find each other in OnCreate.
        for (Component* c : creates)
            if (c->hooks_ & kHookCreate) Invoke(*c, "OnCreate", [&] { c->OnCreate(); });
        for (auto& ref : enableRefs) {
            Component* c = ref.Get();
            // An OnCreate handler may have changed things since Refresh, and an entity queued
            // twice can list a component twice; these checks drop what is gone, already live or no
            // longer due.
            if (!c || c->live_ || c->destroying_) continue;
            if (!c->entity().activeInHierarchy() || !c->IsEnabled()) continue;
            SetLive(*c, true);
        }
    }
}

// Switching off happens here at once, while switching on is only collected. A disabled component
// on an active entity still gets OnCreate, just not OnEnable; one on an inactive entity gets
// neither until the entity becomes active.
void World::Refresh(Entity& entity, bool parentActive, std::vector<Component*>& creates,
                    std::vector<Component*>& enables) {
    const bool active = parentActive && entity.activeSelf_ && !entity.destroying_;
    for (const auto& owned : entity.components_) {
        Component& c = *owned;
        if (c.destroying_) continue;
        if (active && !c.created_) {
            c.created_ = true;
            creates.push_back(&c);
        }
        const bool shouldLive = active && c.IsEnabled();
        if (shouldLive && !c.live_) {
            enables.push_back(&c);
        } else if (!shouldLive && c.live_) {
            SetLive(c, false);
        }
    }
    for (Transform* child : entity.transform().children())
        Refresh(child->entity(), active, creates, enables);
}

void World::SetLive(Component& c, bool live) {
    if (c.live_ == live) return;
    // The flag changes before the hook runs, so a handler that ends up here again for the same
    // state returns at the top.
    c.live_ = live;
    if (live) {
        // Frame hooks begin after OnStart: unstarted components join the lists in RunStarts.
        if (c.started_)
            ListAdd(c);
        else
            startQueue_.emplace_back(&c);
        if (c.hooks_ & kHookEnable) Invoke(c, "OnEnable", [&] { c.OnEnable(); });
    } else {
        ListRemove(c);
        if (c.hooks_ & kHookDisable) Invoke(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

// ---------------------------------------------------------------- hook lists

void World::ListAdd(Component& c) {
    for (int l = 0; l < kListCount; ++l) {
        // slots_ holds the component's place in each list, -1 for none. A component already listed
        // is skipped, so adding it twice has no effect.
        if (!(c.hooks_ & kListHooks[l]) || c.slots_[l] >= 0) continue;
        c.slots_[l] = static_cast<std::int32_t>(lists_[l].items.size());
        lists_[l].items.push_back(&c);
    }
}

void World::ListRemove(Component& c) {
    for (int l = 0; l < kListCount; ++l) {
        if (c.slots_[l] < 0) continue;
        HookList& list = lists_[l];
        // The place is emptied rather than erased, so a walk in progress keeps its indices.
        list.items[static_cast<std::size_t>(c.slots_[l])] = nullptr;
        c.slots_[l] = -1;
        ++list.holes;
        // Closes the holes once they exceed a quarter of the list and no walk is running: with 8
        // places, 2 holes stay and the third triggers Compact.
        if (list.walking == 0 && list.holes * 4 > list.items.size()) Compact(static_cast<ListId>(l));
    }
}

void World::Compact(ListId l) {
    HookList& list = lists_[l];
    std::size_t out = 0;
    for (Component* c : list.items) {
        if (!c) continue;
        c->slots_[l] = static_cast<std::int32_t>(out);
        list.items[out++] = c;
    }
    list.items.resize(out);
    list.holes = 0;
}

// Visits the components that were listed when the walk began: ones added by a hook are appended
// past n and wait for the next walk, and ones removed have become null. Exceptions are caught per
// component, so one failure does not stop the others.
template <typename Call>
void World::Walk(ListId l, const char* method, Call&& call) {
    HookList& list = lists_[l];
    ++list.walking;
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        if (!c) continue;
        try {
            call(*c);
        } catch (const std::exception& e) {
            ReportFailure(*c, method, e.what());
        } catch (...) {
            ReportFailure(*c, method, "unknown exception");
        }
    }
    if (--list.walking == 0 && list.holes > 0) Compact(l);
}

void World::RunStarts() {
    // Indexed, because OnStart may enable components that join the queue; they are started in this
    // same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].Get();
        // Components switched off before their start are dropped here and queued again by SetLive
        // when they next go live.
        if (!c || !c->live_ || c->started_) continue;
        c->started_ = true;
        if (c->hooks_ & kHookStart) Invoke(*c, "OnStart", [&] { c->OnStart(); });
        if (c->live_) ListAdd(*c);
    }
    startQueue_.clear();
}

void World::ReportFailure(const Component& c, std::string_view method, std::string_view what) {
    // A failure already reported is not logged again, so a hook that throws every frame does not
    // flood the log.
    if (!reported_.emplace(c.Id().Packed(), std::string(method)).second) return;
    Log::Error("{} on '{}': {} failed: {}", c.TypeName(), c.entity().name, method, what);
}

// ---------------------------------------------------------------- the frame

void World::Frame(double realSeconds) {
    World* outer = CurrentWorld();
    CurrentWorld() = this;
    TimeState& t = time_;
    ++t.frameCount;
    const double real = std::max(0.0, realSeconds);
    t.unscaledDeltaTime = static_cast<float>(real);
    t.unscaledTime += real;
    t.deltaTime = static_cast<float>(real * t.timeScale);
    t.time += t.deltaTime;

    // 1. input
    for (auto& s : systems_) s->OnInput();

    // 2. fixed steps
    if (t.timeScale > 0) {
        t.fixedAccumulator += t.deltaTime;
        const float frameDelta = t.deltaTime;
        int steps = 0;
        // With fixedDeltaTime 0.02 a frame of 0.05 s runs two steps and carries about 0.01 s over
        // to the next frame. The tiny tolerance keeps rounding from delaying a step that is due.
        while (t.fixedAccumulator + 1e-9 >= t.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
            t.fixedAccumulator -= t.fixedDeltaTime;
            ++steps;
            t.inFixedStep = true;
            t.deltaTime = t.fixedDeltaTime;
            // Starts run before every step, so a component that went live since the last one gets
            // OnStart before its first OnFixedStep.
            RunStarts();
            Walk(kListFixed, "OnFixedStep", [](Component& c) { c.OnFixedStep(); });
            for (auto& s : systems_) s->OnFixedStep(t.fixedDeltaTime);
            scheduler_.RunFixedStepPass();
            t.fixedTime += t.fixedDeltaTime;
            t.inFixedStep = false;
            t.deltaTime = frameDelta;
        }
        // After a 1 s frame the 8 steps use 0.16 s, and the 0.84 s left is cut to 0.02 s, one step
        // for the next frame.
        if (steps == kMaxFixedStepsPerFrame)
            t.fixedAccumulator = std::min<double>(t.fixedAccumulator, t.fixedDeltaTime);
    }

    // 3. update
    RunStarts();
    Walk(kListUpdate, "OnUpdate", [](Component& c) { c.OnUpdate(); });
    // 4. delayed calls and sequences
    scheduler_.RunFramePass();
    // 5. animation
    for (auto& s : systems_) s->OnAnimate(t.deltaTime);
    // 6. late update
    Walk(kListLate, "OnLateUpdate", [](Component& c) { c.OnLateUpdate(); });
    // 7. end of frame
    EndOfFrame();
    // 8. render and the immediate-mode pass
    for (auto& s : systems_) s->OnRender();
    // Destruction is already done for this frame, so a Destroy asked for here or in OnRender waits
    // for the end of the next one.
    Walk(kListGui, "OnImmediateGui", [](Component& c) { c.OnImmediateGui(); });
    CurrentWorld() = outer ? outer : this;
}

void World::Frames(int count, double realSeconds) {
    for (int i = 0; i < count; ++i) Frame(realSeconds);
}

// ---------------------------------------------------------------- destruction

void World::Destroy(Entity& entity, float delaySeconds) {
    // Due in game time, which stands still while timeScale is 0: asked for at 10 with a delay of
    // 2.5, the entity goes at the first end of frame at or after 12.5.
    pendingDestroy_.emplace_back(&entity, time_.time + std::max(0.0f, delaySeconds));
}

void World::Destroy(Component& component) {
    if (&component == component.entity_->transform_) {
        Log::Error("Destroy: the transform of '{}' cannot be destroyed; destroy the object instead",
                   component.entity().name);
        return;
    }
    // Flagged at once, so it is no longer created, enabled or copied by Spawn, though a live
    // component stays on its hook lists until the end of the frame.
    component.destroying_ = true;
    pendingComponentDestroy_.emplace_back(&component);
}

void World::DestroyImmediate(Entity& entity) { DestroyNow(entity); }

void World::EndOfFrame() {
    // Destroys may request more destroys (OnDestroy handlers); run until none is due.
    for (int round = 0; round < 16; ++round) {
        bool any = false;
        std::vector<Ref<Component>> components;
        // Handlers add to the emptied list, and the next round takes those requests up; after 16
        // rounds the rest waits for the next frame.
        components.swap(pendingComponentDestroy_);
        for (auto& ref : components)
            if (Component* c = ref.Get()) {
                DestroyComponentNow(*c);
                any = true;
            }
        std::vector<std::pair<Ref<Entity>, double>> due, later;
        for (auto& p : pendingDestroy_) (p.second <= time_.time ? due : later).push_back(p);
        // Put back before any entity is destroyed, so that requests made by handlers join the
        // waiting ones.
        pendingDestroy_.swap(later);
        for (auto& p : due)
            if (Entity* e = p.first.Get()) {
                DestroyNow(*e);
                any = true;
            }
        if (!any) break;
    }
    for (auto& s : systems_) s->OnEndOfFrame();
}

// Works in passes over the whole subtree: mark, all OnDisable, all OnDestroy, then unlink and
// free. Handlers thus run before this call begins to free the tree.
void World::DestroyNow(Entity& entity) {
    std::vector<Entity*> tree;
    std::function<void(Entity&)> collect = [&](Entity& e) {
        tree.push_back(&e);
        for (Transform* child : e.transform().children()) collect(child->entity());
    };
    collect(entity);
    // Marked before any hook runs, so Refresh treats the tree as inactive if a handler touches it.
    for (Entity* e : tree) e->destroying_ = true;
    std::vector<Ref<Component>> all;
    for (Entity* e : tree)
        for (auto& c : e->components_) all.emplace_back(c.get());
    for (auto& ref : all)
        if (Component* c = ref.Get()) SetLive(*c, false);
    for (auto& ref : all) {
        Component* c = ref.Get();
        if (!c) continue;
        c->destroying_ = true;
        if (c->created_ && (c->hooks_ & kHookDestroy)) Invoke(*c, "OnDestroy", [&] { c->OnDestroy(); });
        scheduler_.Forget(*c);
    }
    // Hook handlers may have reparented things; detach the doomed root as it is now.
    Entity* root = &entity;
    root->transform().DetachFromParent();
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        Entity* e = *it;
        TagIndexRemove(*e);
        e->transform().children_.clear();
        e->transform().parent_ = nullptr;
        const std::size_t idx = e->worldIndex_;
        std::unique_ptr<Entity> doomed = std::move(entities_[idx]);
        // The last entity moves into the gap: removing index 2 of 5 puts the entity from index 4
        // there. The freeing itself happens at the end of the loop body, when entities_ is
        // consistent again.
        if (idx + 1 != entities_.size()) {
            entities_[idx] = std::move(entities_.back());
            entities_[idx]->worldIndex_ = idx;
        }
        entities_.pop_back();
    }
}

void World::DestroyComponentNow(Component& c) {
    SetLive(c, false);
    if (c.created_ && (c.hooks_ & kHookDestroy)) Invoke(c, "OnDestroy", [&] { c.OnDestroy(); });
    scheduler_.Forget(c);
    auto& list = c.entity_->components_;
    // This frees the component, so `c` must not be used after it.
    std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

// ---------------------------------------------------------------- finding

namespace {
template <typename Pred>
Entity* FindFirst(const std::vector<Transform*>& level, const Pred& pred) {
    for (Transform* t : level) {
        Entity& e = t->entity();
        // Skipping an inactive entity skips everything below it, so activeSelf is enough and no
        // parent has to be checked.
        if (!e.activeSelf()) continue;
        if (pred(e)) return &e;
        if (Entity* found = FindFirst(t->children(), pred)) return found;
    }
    return nullptr;
}

}  // namespace

Entity* World::Find(std::string_view name) const {
    return FindFirst(Roots(), [&](const Entity& e) { return e.name == name; });
}

Entity* World::FindWithTag(std::string_view tag) const {
    const std::vector<Entity*> found = Tagged(tag, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<Entity*> World::FindAllWithTag(std::string_view tag) const {
    return Tagged(tag, false);
}

// The index keeps members in no set order, since removal swaps the last one into the gap, so two
// or more matches are ordered by their place in the scene. With firstOnly the smallest key is
// picked without a sort.
std::vector<Entity*> World::Tagged(std::string_view tag, bool firstOnly) const {
    std::vector<Entity*> out;
    if (tag.empty()) return out;
    const auto it = tagIndex_.find(tag);
    if (it == tagIndex_.end()) return out;
    for (Entity* e : it->second)
        if (e->activeInHierarchy()) out.push_back(e);
    if (out.size() < 2) return out;

    // Scene order: the transforms' scene order keys, compared.
    std::vector<std::pair<std::vector<std::uint32_t>, Entity*>> keyed;
    keyed.reserve(out.size());
    for (Entity* e : out)
        keyed.emplace_back(e->transform().SceneOrderKey(), e);
    const auto before = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (firstOnly) return {std::min_element(keyed.begin(), keyed.end(), before)->second};
    std::sort(keyed.begin(), keyed.end(), before);
    for (std::size_t i = 0; i < keyed.size(); ++i)
        out[i] = keyed[i].second;
    return out;
}

void World::TagIndexAdd(Entity& e) {
    if (e.tag.empty()) return;
    auto it = tagIndex_.find(std::string_view(e.tag));
    if (it == tagIndex_.end()) it = tagIndex_.emplace(e.tag.str(), std::vector<Entity*>{}).first;
    e.tagSlot_ = it->second.size();
    it->second.push_back(&e);
}

// Looks the entity up under its present tag, so it has to be called before the tag changes.
void World::TagIndexRemove(Entity& e) {
    if (e.tag.empty()) return;
    const auto it = tagIndex_.find(std::string_view(e.tag));
    if (it == tagIndex_.end()) return;
    std::vector<Entity*>& members = it->second;
    const std::size_t slot = e.tagSlot_;
    if (slot >= members.size() || members[slot] != &e) return;
    members[slot] = members.back();
    members[slot]->tagSlot_ = slot;
    members.pop_back();
    if (members.empty()) tagIndex_.erase(it);
}

// Parents come before their children, and inactive entities are visited too. `fn` must not change
// the hierarchy, because the child lists are walked in place.
void World::ForEachEntity(const std::function<void(Entity&)>& fn) const {
    std::function<void(Transform*)> walk = [&](Transform* t) {
        fn(t->entity());
        for (Transform* c : t->children()) walk(c);
    };
    std::vector<Transform*> roots = Roots();
    for (Transform* r : roots) walk(r);
}

void World::TellApplicationFocus(bool focused) {
    // Collected first: a handler may show, hide, spawn or destroy objects.
    std::vector<Ref<Component>> targets;
    ForEachEntity([&](Entity& e) {
        for (const auto& c : e.components())
            if (c->Hooks() & kHookApplicationFocus) targets.emplace_back(c.get());
    });
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.Get();
        if (!c || !c->IsEnabled() || !c->entity().activeInHierarchy()) continue;
        Invoke(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
    }
}

void World::MoveToScene(Entity& root, SceneHandle scene) {
    std::function<void(Entity&)> set = [&](Entity& e) {
        e.scene_ = scene;
        for (Transform* c : e.transform().children()) set(c->entity());
    };
    set(root);
}

// An index below 0 or past the last root appends. The count leaves out holes: 5 slots with 2 holes
// are 3 roots, so index 3 appends and index 2 inserts.
void World::RootAdd(Transform& t, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= roots_.size() - rootHoles_) {
        t.rootSlot_ = static_cast<std::int32_t>(roots_.size());
        roots_.push_back(&t);
        return;
    }
    CompactRoots();
    roots_.insert(roots_.begin() + index, &t);
    for (std::size_t i = static_cast<std::size_t>(index); i < roots_.size(); ++i)
        roots_[i]->rootSlot_ = static_cast<std::int32_t>(i);
}

void World::RootRemove(Transform& t) {
    const auto slot = static_cast<std::size_t>(t.rootSlot_);
    if (t.rootSlot_ < 0 || slot >= roots_.size() || roots_[slot] != &t) return;  // not a root
    // Leaving a hole keeps the other roots' slots and their order valid without renumbering.
    roots_[slot] = nullptr;
    t.rootSlot_ = -1;
    ++rootHoles_;
}

// The roots keep their order but may get new slots, so keys from SceneOrderKey taken before and
// after must not be compared with each other.
void World::CompactRoots() const {
    std::size_t out = 0;
    for (Transform* t : roots_) {
        if (!t) continue;
        t->rootSlot_ = static_cast<std::int32_t>(out);
        roots_[out++] = t;
    }
    roots_.resize(out);
    rootHoles_ = 0;
}

}  // namespace ridge
