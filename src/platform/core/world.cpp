/*
 * Keeps a tree of objects with their components and advances it one frame at a time. `step` is the
 * driver: it moves the clock, runs input, updates, sequences, calls, physics steps and late
 * updates, and leaves freeing objects and loading scenes to the end, when no pass over the
 * behaviours is under way. Callbacks may create, disable or remove things while a pass runs, so
 * the passes rely on counts or Ref snapshots taken beforehand, and removal often just marks an
 * entry that a later sweep erases. `buildDepth_` holds back awake, enable and start while a prefab
 * or scene is being assembled.
 */
#include "platform/core/world.h"

#include "platform/core/camera.h"
#include "platform/core/log.h"

#include <algorithm>
#include <chrono>

namespace fb {

namespace {
// Gives null for a component that is not a Behaviour. A RunningScope opened with that null means
// no behaviour counts as running during the callback.
Behaviour* asBehaviour(Component& c) {
    return dynamic_cast<Behaviour*>(&c);
}
// Timers compare a double clock against sums of float steps; this absorbs their rounding.
constexpr double kTimeEps = 1e-6;
} // namespace

// ---------------------------------------------------------------------------------------------------
// Scene list and resources

void SceneList::add(std::string name, SceneBuilder build) {
    scenes_.push_back({std::move(name), std::move(build)});
}

// With duplicate names the first one added wins; -1 means the name is unknown.
int SceneList::indexOf(std::string_view name) {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer aims into the map and stays valid when more prefabs are added, since unordered_map
// does not move its elements. Adding the same name again replaces the prefab behind it.
const Prefab* Resources::prefab(std::string_view name) {
    auto it = prefabs_.find(std::string(name));
    return it == prefabs_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------------
// World: construction

World::World() {
    current_ = this;
}

// The order matters: sequence frames go first, while the objects they may refer to still exist,
// then objects with their onDestroy callbacks, and the subsystems last so they outlive the
// components. The loop over roots ends because freeObject takes each object out of `roots_`.
World::~World() {
    for (auto& s : seqs_)
        if (s.handle) s.handle.destroy();
    seqs_.clear();
    calls_.clear();
    while (!roots_.empty())
        freeObject(roots_.back());
    deadComponents_.clear();
    systems_.clear();
    if (current_ == this) current_ = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Objects

Object* World::newObject(std::string name, Object* parent) {
    // `objects_` owns the object; `roots_` and `children_` hold plain pointers that freeObject
    // must unlink. `storeIndex_` has to match the position in `objects_`, because freeObject uses
    // it to find the owner without a search.
    auto owned = std::unique_ptr<Object>(new Object(*this));
    Object* o = owned.get();
    o->name = std::move(name);
    o->storeIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    o->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(o);
    o->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    return o;
}

Object* World::create(std::string name, Object* parent) {
    return newObject(std::move(name), parent);
}

// Position and rotation are set after the prefab has run, so they replace whatever it gave the
// root, and before the lifecycle, so awake already sees them. A prefab that instantiates another
// one raises the depth to 2; only the outermost call, back at 0, wakes the whole tree.
Object* World::instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Object* parent,
                           std::string name) {
    ++buildDepth_;
    Object* root = newObject(std::move(name), parent);
    if (prefab) prefab(*root);
    root->setPosition(position);
    root->setRotation(rotation);
    --buildDepth_;
    if (buildDepth_ == 0) runLifecycle(*root);
    return root;
}

Object* World::instantiateResource(std::string_view name, Vec3 position, Quat rotation) {
    const Prefab* p = Resources::prefab(name);
    if (!p) {
        Log::write("Resource \"" + std::string(name) + "\" was not found");
        return nullptr;
    }
    return instantiate(*p, position, rotation, nullptr, std::string(name));
}

// Only queues the object; performRemovals frees it later. A second request can bring the time
// forward but not push it back: destroy(o, 5) at time 10 gives 15, then destroy(o, 1) at time 12
// gives min(15, 13) = 13. A negative delay counts as 0.
void World::destroy(Object* o, float delay) {
    if (!o) return;
    const double at = time_.timeExact + std::max(0.0f, delay);
    if (o->pendingRemoval_) {
        o->removeAt_ = std::min(o->removeAt_, at);
        return;
    }
    o->pendingRemoval_ = true;
    o->removeAt_ = at;
    removals_.emplace_back(o);
}

// The mark goes on the root, because doLoadScene frees or keeps whole root trees: keeping a child
// keeps everything around it too.
void World::keepAcrossLoads(Object* o) {
    if (o) o->root()->keepAcrossLoads_ = true;
}

namespace {
// Depth-first with the parent tested before its children. An inactive object ends the search of
// its branch, as nothing below it can be active in the hierarchy.
template <class Pred> Object* findFirst(Object* o, const Pred& pred) {
    if (!o->activeInHierarchy()) return nullptr;
    if (pred(*o)) return o;
    for (Object* c : o->children())
        if (Object* f = findFirst(c, pred)) return f;
    return nullptr;
}
template <class Pred> void findEvery(Object* o, const Pred& pred, std::vector<Object*>& out) {
    if (!o->activeInHierarchy()) return;
    if (pred(*o)) out.push_back(o);
    for (Object* c : o->children())
        findEvery(c, pred, out);
}
// Loops by index and reads the child list afresh each round, so children that `fn` appends are
// visited too instead of invalidating an iterator.
void visit(Object* o, const std::function<void(Object&)>& fn) {
    fn(*o);
    for (size_t i = 0; i < o->children().size(); ++i)
        visit(o->children()[i], fn);
}
} // namespace

Object* World::find(std::string_view name) const {
    for (Object* r : roots_)
        if (Object* f = findFirst(r, [&](const Object& o) { return o.name == name; })) return f;
    return nullptr;
}

Object* World::findWithTag(std::string_view tag) const {
    for (Object* r : roots_)
        if (Object* f = findFirst(r, [&](const Object& o) { return o.tag == tag; })) return f;
    return nullptr;
}

std::vector<Object*> World::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (Object* r : roots_)
        findEvery(
            r, [&](const Object& o) { return o.tag == tag; }, out);
    return out;
}

void World::forEachObject(const std::function<void(Object&)>& fn) const {
    for (size_t i = 0; i < roots_.size(); ++i)
        visit(roots_[i], fn);
}

// ---------------------------------------------------------------------------------------------------
// Lifecycle

void World::componentAdded(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        b->updateIndex_ = static_cast<int32_t>(behaviours_.size());
        behaviours_.push_back(b);
    }
    if (buildDepth_ > 0 || !c.object_->activeInHierarchy()) return;
    c.awoken_ = true;
    {
        RunningScope run(*this, asBehaviour(c));
        c.awake();
    }
    // Checked after awake, since awake may have disabled or removed its own component.
    if (c.enabled_ && !c.removed_) {
        enableComponent(c);
        startComponent(c);
    }
}

// `live_` records that onEnable has run without a matching onDisable. It is set before the
// callback, so a nested call returns at once and the two callbacks stay paired.
void World::enableComponent(Component& c) {
    if (c.live_ || c.removed_) return;
    c.live_ = true;
    {
        RunningScope run(*this, asBehaviour(c));
        c.onEnable();
    }
}

void World::disableComponent(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    {
        RunningScope run(*this, asBehaviour(c));
        c.onDisable();
    }
}

// `started_` is set once and not cleared on disabling, so start runs a single time in a
// component's life, while onEnable can run again after each disable.
void World::startComponent(Component& c) {
    if (c.started_ || c.removed_ || !c.isActiveAndEnabled()) return;
    c.started_ = true;
    {
        RunningScope run(*this, asBehaviour(c));
        c.start();
    }
}

// Lists a parent's components before those of its children and leaves out inactive branches; those
// get their lifecycle when they are activated.
void World::collectStarting(Object& o, std::vector<Component*>& out) {
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components_)
        if (!c->removed_) out.push_back(c.get());
    for (size_t i = 0; i < o.children_.size(); ++i)
        collectStarting(*o.children_[i], out);
}

// Two passes: awake and enable across the whole tree first, then the starts, so a start can count
// on its neighbours being awake. The list is held as Refs because a callback may free components
// further along it. On reactivation the flags skip what has run already, leaving onEnable and any
// start still owed.
void World::runLifecycle(Object& root) {
    std::vector<Component*> comps;
    collectStarting(root, comps);
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs) {
        Component* c = r.get();
        if (!c || c->removed_ || !c->object_->activeInHierarchy()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            {
                RunningScope run(*this, asBehaviour(*c));
                c->awake();
            }
        }
        if (c->enabled_) enableComponent(*c);
    }
    for (auto& r : refs)
        if (Component* c = r.get()) startComponent(*c);
}

// The active flags are refreshed even during a build; only the callbacks wait. Switching an object
// on under an inactive parent calls nothing, because collectStarting stops at the object itself.
void World::activationChanged(Object& o, bool nowActive) {
    const bool parentActive = o.parent_ ? o.parent_->activeInHierarchy_ : true;
    o.refreshActive(parentActive);
    if (buildDepth_ > 0) return;
    if (nowActive)
        runLifecycle(o);
    else
        deactivateTree(o);
}

// Deactivation ends sequences for good, but delayed calls are left in place: runCalls does not ask
// whether the owner is active. Children switched off on their own account are skipped, as they
// went through this earlier.
void World::deactivateTree(Object& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (auto* b = dynamic_cast<Behaviour*>(&c)) stopSequences(*b, {}, true);
        disableComponent(c);
    }
    for (size_t i = 0; i < o.children_.size(); ++i)
        if (o.children_[i]->activeSelf_) deactivateTree(*o.children_[i]);
}

// Disabling a component this way does not stop its sequences; runSequences looks at the object's
// activity, not at the component's enabled flag.
void World::componentEnabledChanged(Component& c, bool on) {
    if (buildDepth_ > 0 || !c.object_->activeInHierarchy()) return;
    if (on) {
        // Reached when another component's awake enables this one before runLifecycle gets to it.
        // The flags set here keep runLifecycle from repeating the callbacks.
        if (!c.awoken_) {
            c.awoken_ = true;
            {
                RunningScope run(*this, asBehaviour(c));
                c.awake();
            }
        }
        enableComponent(c);
        startComponent(c);
    } else {
        disableComponent(c);
    }
}

// onDestroy runs only for a component that was awoken. Sequences and calls are cancelled after it,
// so whatever onDestroy itself started goes too.
void World::removeComponent(Component& c) {
    if (c.removed_) return;
    disableComponent(c);
    if (c.awoken_) {
        RunningScope run(*this, asBehaviour(c));
        c.onDestroy();
    }
    c.removed_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        stopSequences(*b, {}, true);
        cancelCalls(*b, {}, true);
        if (b->updateIndex_ >= 0) {
            // The slot is set to null instead of erased, because an update pass may be walking the
            // list by index. compactBehaviours closes the gap once the passes are over.
            behaviours_[b->updateIndex_] = nullptr;
            behavioursDirty_ = true;
        }
        b->updateIndex_ = -1;
    }
    auto& list = c.object_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            // The component may be removing itself from its own code, so it is parked here and not
            // deleted at once; `step` clears the list near the end of the frame.
            deadComponents_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
}

void World::freeObject(Object* o) {
    // Children first, so a parent's onDestroy still sees nothing half-removed below it.
    while (!o->children_.empty())
        freeObject(o->children_.back());
    for (auto& c : o->components_) {
        disableComponent(*c);
        if (c->awoken_) {
            RunningScope run(*this, asBehaviour(*c));
            c->onDestroy();
        }
        c->removed_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            stopSequences(*b, {}, true);
            cancelCalls(*b, {}, true);
            if (b->updateIndex_ >= 0) {
                behaviours_[b->updateIndex_] = nullptr;
                behavioursDirty_ = true;
            }
        }
    }
    // Drops the pressed object, so later drag and up callbacks have no receiver.
    if (pointerObject_ == o) {
        pointerObject_.reset();
    }
    auto& sib = o->parent_ ? o->parent_->children_ : roots_;
    sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
    // Swap-remove from the store; the object's components die with it.
    const size_t idx = o->storeIndex_;
    // With 5 objects and index 1 being freed, the object at 4 moves to 1 and its `storeIndex_`
    // becomes 1; then the last slot, now holding `o`, is popped. The order of `objects_` therefore
    // means nothing.
    if (idx != objects_.size() - 1) {
        std::swap(objects_[idx], objects_.back());
        objects_[idx]->storeIndex_ = idx;
    }
    objects_.pop_back();
}

// Separates the due entries from the waiting ones before freeing anything, since an onDestroy may
// call `destroy` and append to `removals_` meanwhile.
void World::performRemovals(bool all) {
    if (removals_.empty()) return;
    // Entries may point at objects already freed with an ancestor: they read as none.
    std::vector<Ref<Object>> due;
    size_t w = 0;
    for (size_t i = 0; i < removals_.size(); ++i) {
        Object* o = removals_[i].get();
        if (!o) continue;
        // The tolerance matters here: fifty steps of 0.02f add up to about 0.99999998, so a
        // removal due at 1.0 would otherwise wait one more frame.
        if (all || o->removeAt_ <= time_.timeExact + kTimeEps)
            due.push_back(removals_[i]);
        else
            removals_[w++] = removals_[i];
    }
    removals_.resize(w);
    for (auto& r : due)
        if (Object* o = r.get()) freeObject(o);
}

// ---------------------------------------------------------------------------------------------------
// Sequences and calls

void World::startSequence(Behaviour& b, Seq seq, std::string name) {
    Seq::Handle h = seq.release();
    if (!h) return;
    if (b.removed_ || !b.object_->activeInHierarchy()) {
        h.destroy(); // a sequence cannot start on an inactive object
        return;
    }
    seqs_.push_back({h, Ref<Behaviour>(&b), std::move(name)});
    // An index, not a reference: the resumed code may start further sequences and make `seqs_`
    // reallocate.
    const size_t i = seqs_.size() - 1;
    SeqClock::now = time_.timeExact;
    SeqClock::frame = time_.frameCount;
    {
        RunningScope run(*this, &b);
        h.resume();
    }
    if (h.done()) seqs_[i].stopped = true;
}

// Only marks the entries. A sequence may stop itself while it runs, and destroying a coroutine
// that is not suspended is undefined behaviour, so the handle is destroyed later in the sweep.
void World::stopSequences(const Behaviour& b, std::string_view name, bool all) {
    for (auto& s : seqs_)
        if (!s.stopped && s.owner.get() == &b && (all || s.name == name)) s.stopped = true;
}

int World::countSequences(const Behaviour& b, std::string_view name) const {
    int n = 0;
    for (auto& s : seqs_)
        if (!s.stopped && s.owner.get() == &b && (name.empty() || s.name == name)) ++n;
    return n;
}

void World::runSequences() {
    SeqClock::now = time_.timeExact;
    SeqClock::frame = time_.frameCount;
    // Sequences started during the pass land beyond `n`; they have had their first run in
    // startSequence and are looked at again in the next pass.
    const size_t n = seqs_.size();
    for (size_t i = 0; i < n; ++i) {
        if (seqs_[i].stopped) continue;
        Behaviour* owner = seqs_[i].owner.get();
        if (!owner || owner->removed_ || !owner->object_->activeInHierarchy()) {
            seqs_[i].stopped = true;
            continue;
        }
        // The handle is copied and the promise lives in the coroutine's own frame, so both survive
        // a reallocation of `seqs_` during the resume.
        Seq::Handle h = seqs_[i].handle;
        auto& p = h.promise();
        // Both conditions must hold: the wake frame has been reached and the wake time has come.
        if (time_.frameCount < p.wakeFrame || time_.timeExact + kTimeEps < p.wakeTime) continue;
        RunningScope run(*this, owner);
        h.resume();
        if (h.done()) seqs_[i].stopped = true;
    }
    // Sweep finished and stopped ones; none is running now.
    size_t w = 0;
    for (size_t i = 0; i < seqs_.size(); ++i) {
        if (seqs_[i].stopped) {
            seqs_[i].handle.destroy();
        } else {
            if (w != i) seqs_[w] = std::move(seqs_[i]);
            ++w;
        }
    }
    seqs_.resize(w);
}

// A negative delay counts as 0. The sign of `period` picks the kind of call: below zero it runs
// once, otherwise it repeats.
void World::addCall(Behaviour& b, std::string name, float delay, float period, std::function<void()> fn) {
    if (b.removed_) return;
    calls_.push_back({Ref<Behaviour>(&b), std::move(name), std::move(fn),
                      time_.timeExact + std::max(0.0f, delay), period});
}

void World::cancelCalls(const Behaviour& b, std::string_view name, bool all) {
    for (auto& c : calls_)
        if (!c.cancelled && c.owner.get() == &b && (all || c.name == name)) c.cancelled = true;
}

bool World::hasCalls(const Behaviour& b, std::string_view name, bool all) const {
    for (auto& c : calls_)
        if (!c.cancelled && c.owner.get() == &b && (all || c.name == name)) return true;
    return false;
}

// Each call runs at most once per pass, so one whose period is shorter than the frame falls behind
// rather than firing several times. Calls added meanwhile wait for the next pass.
void World::runCalls() {
    const size_t n = calls_.size();
    for (size_t i = 0; i < n; ++i) {
        if (calls_[i].cancelled) continue;
        Behaviour* owner = calls_[i].owner.get();
        if (!owner || owner->removed_) {
            calls_[i].cancelled = true;
            continue;
        }
        if (calls_[i].due > time_.timeExact + kTimeEps) continue;
        // Settled before `fn` runs, as `fn` may move the list. The next time counts from the old
        // due time, not from now: due 1.0 with period 0.5, run at 1.02, gives 1.5, so lateness
        // does not add up. A period of 0 is raised to 0.0001 s.
        if (calls_[i].period < 0)
            calls_[i].cancelled = true;
        else
            calls_[i].due += std::max(calls_[i].period, 1e-4f);
        // The call may add calls (reallocating the list): call a copy.
        auto fn = calls_[i].fn;
        RunningScope run(*this, owner);
        fn();
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const CallEntry& c) { return c.cancelled; }),
                 calls_.end());
}

// ---------------------------------------------------------------------------------------------------
// Cameras and pick rays

Camera* World::mainCamera() const {
    for (Camera* c : cameras_)
        if (c->object()->tag == "MainCamera") return c;
    return cameras_.empty() ? nullptr : cameras_.front();
}

void World::registerCamera(Camera* c) {
    cameras_.push_back(c);
}

void World::unregisterCamera(Camera* c) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end());
}

std::optional<RayHit> World::raycast(const Ray& ray, float maxDistance) const {
    if (!raycaster_) return std::nullopt;
    return raycaster_->raycast(ray, maxDistance);
}

// Without a camera, or without a raycaster in `raycast`, this simply reports no hit.
std::optional<RayHit> World::pick(Vec2 screen, float maxDistance) const {
    Camera* cam = mainCamera();
    if (!cam) return std::nullopt;
    return raycast(cam->screenPointToRay(screen), maxDistance);
}

// The object hit on the press is remembered, and drag and up go to it wherever the pointer has
// moved since. It is held as a Ref, so it reads as none if a callback leads to its being freed.
// Down is handled before up, so both edges in one frame arrive in that order.
void World::dispatchPointer() {
    if (input_.pointerDown()) {
        pointerObject_.reset();
        if (auto hit = pick(input_.pointerPosition())) {
            pointerObject_ = hit->object;
            deliver(*hit->object, [](Behaviour& b) { b.onPointerDown(); });
        }
    }
    // The frame of the press is the drag's first, so what follows the finger answers in that very frame.
    if (input_.pointerHeld())
        if (Object* o = pointerObject_.get()) deliver(*o, [](Behaviour& b) { b.onPointerDrag(); });
    if (input_.pointerUp()) {
        if (Object* o = pointerObject_.get()) deliver(*o, [](Behaviour& b) { b.onPointerUp(); });
        pointerObject_.reset();
    }
}

// ---------------------------------------------------------------------------------------------------
// Scenes

void World::loadScene(std::string_view name) {
    const int i = SceneList::indexOf(name);
    if (i < 0) {
        Log::write("Scene '" + std::string(name) +
                   "' couldn't be loaded because it is not in the build list");
        return;
    }
    pendingScene_ = i;
}

void World::loadScene(int index) {
    if (index < 0 || index >= static_cast<int>(SceneList::all().size())) {
        Log::write("Scene with build index " + std::to_string(index) +
                   " couldn't be loaded because it is not in the build list");
        return;
    }
    pendingScene_ = index;
}

bool World::loadSceneNow(std::string_view name) {
    const int i = SceneList::indexOf(name);
    if (i < 0) {
        Log::write("Scene '" + std::string(name) +
                   "' couldn't be loaded because it is not in the build list");
        return false;
    }
    doLoadScene(i);
    return true;
}

// Unlike the version taking a name, this one refuses a bad index without a log line.
bool World::loadSceneNow(int index) {
    if (index < 0 || index >= static_cast<int>(SceneList::all().size())) return false;
    doLoadScene(index);
    return true;
}

void World::doLoadScene(int index) {
    // Cleared first, so a load requested by an onDestroy, the builder or an awake below stays
    // pending for a later frame instead of being wiped.
    pendingScene_ = -1;
    // Everything of the old scene goes, except what is kept across loads.
    std::vector<Object*> old;
    for (Object* r : roots_)
        if (!r->keepAcrossLoads_) old.push_back(r);
    // Works from the copied list because freeObject edits `roots_`, and takes the newest roots
    // first.
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        freeObject(*it);
    performRemovals(false);
    runSequences(); // sweeps the sequences of removed behaviours
    calls_.erase(
        std::remove_if(calls_.begin(), calls_.end(), [](const CallEntry& c) { return !c.owner.get(); }),
        calls_.end());
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->sceneChanged();
    // Comes after the old objects' onDestroy callbacks, which can still read the shared state, and
    // before the build, so the new scene starts with none.
    sceneStates_.clear();

    activeSceneIndex_ = index;
    activeSceneName_ = SceneList::all()[index].name;
    // Kept roots stay at the front and new ones are appended: with 2 kept and 3 built, `fresh`
    // holds roots 2 to 4. The min below guards the range in case the build left fewer roots than
    // before.
    const size_t firstNew = roots_.size();
    ++buildDepth_;
    SceneList::all()[index].build(*this);
    --buildDepth_;
    std::vector<Ref<Object>> fresh(roots_.begin() + static_cast<long>(std::min(firstNew, roots_.size())),
                                   roots_.end());
    // All awakes and enables of the new scene come before any of its starts.
    std::vector<Component*> comps;
    for (auto& r : fresh)
        if (Object* o = r.get()) collectStarting(*o, comps);
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs)
        if (Component* c = r.get(); c && !c->awoken_ && c->object_->activeInHierarchy()) {
            c->awoken_ = true;
            {
                RunningScope run(*this, asBehaviour(*c));
                c->awake();
            }
            if (c->enabled_) enableComponent(*c);
        }
    for (auto& r : refs)
        if (Component* c = r.get()) startComponent(*c);
}

// ---------------------------------------------------------------------------------------------------
// The frame

void World::step() {
    float dt = fixedFrameTime_;
    if (dt <= 0.0f) {
        using clock = std::chrono::steady_clock;
        const double now = std::chrono::duration<double>(clock::now().time_since_epoch()).count();
        dt = lastRealTime_ < 0 ? 1.0f / 60.0f : static_cast<float>(now - lastRealTime_);
        lastRealTime_ = now;
    }
    step(dt);
}

// Closes the gaps in order, so the update order is kept: [A, null, B] becomes [A, B] and B's
// `updateIndex_` goes from 2 to 1. It must not run during a pass over `behaviours_`, whose indices
// would shift.
void World::compactBehaviours() {
    if (!behavioursDirty_) return;
    size_t w = 0;
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]) {
            b->updateIndex_ = static_cast<int32_t>(w);
            behaviours_[w++] = b;
        }
    behaviours_.resize(w);
    behavioursDirty_ = false;
}

void World::runUpdates(bool late) {
    // Behaviours added during the pass start in the next frame's.
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        // Read again each round, since an earlier update may have nulled the slot or made the
        // vector reallocate. `n` stays within range because removal does not shrink the list.
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->live_) {
            RunningScope run(*this, b);
            if (late)
                b->lateUpdate();
            else
                b->update();
        }
    }
}

// Swaps `deltaTime` for the fixed step while it runs; `step` puts the frame's value back after the
// last one.
void World::runFixedStep() {
    time_.inFixedStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->live_) {
            RunningScope run(*this, b);
            b->fixedUpdate();
        }
    }
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->fixedStep(time_.fixedDeltaTime);
    time_.inFixedStep = false;
}

void World::step(float dt) {
    current_ = this;
    // 1. clock
    dt = std::min(std::max(dt, 0.0f), time_.maximumDeltaTime);
    ++time_.frameCount;
    time_.timeExact += dt;
    time_.time = static_cast<float>(time_.timeExact);
    // Moves a fifth of the way towards the new frame time: from 0.016 with a frame of 0.026 it
    // becomes 0.018. The first frame sets it directly.
    time_.smoothDeltaTime =
        time_.frameCount == 1 ? dt : time_.smoothDeltaTime + (dt - time_.smoothDeltaTime) * 0.2f;
    time_.deltaTime = dt;

    // 2. input
    input_.sample();

    // 3. input events
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->inputEvents();
    dispatchPointer();

    // 4. updates
    runUpdates(false);

    // 5, 6. sequences and calls
    runSequences();
    runCalls();

    // 6b. tweens: what game code started this frame is where it is drawn before the steps look
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->pose(dt);

    // 7. physics steps
    const double fixed = time_.fixedDeltaTime;
    bool stepped = false;
    // `fixedClock_` is the time physics has reached. With 0.02 s steps and 1/60 s frames, the
    // first frame ends at 0.0167 and takes none; the second ends at 0.0333 and takes one, leaving
    // the clock at 0.02.
    while (fixedClock_ + fixed <= time_.timeExact + kTimeEps) {
        fixedClock_ += fixed;
        runFixedStep();
        stepped = true;
    }
    // An early step puts physics ahead of the frame by at most about one step. Taken at 0.0167, it
    // moves the clock from 0 to 0.02; once the clock is ahead of the frame's time, no further
    // early step is taken until time catches up.
    if (!stepped && fixedClock_ <= time_.timeExact + kTimeEps &&
        (input_.pointerActive() ||
         std::any_of(systems_.begin(), systems_.end(), [](const auto& s) { return s->wantsStep(); }))) {
        fixedClock_ += fixed;
        runFixedStep();
    }
    time_.deltaTime = dt;

    // 8. late updates
    runUpdates(true);

    // 9. tweens made since the pose, animation, particles, sound clocks
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->animate(dt);

    // 10. removals
    performRemovals(false);
    // Both cleanups wait until here because the update passes need stable indices and a removed
    // component's own code may have been running until now.
    compactBehaviours();
    deadComponents_.clear();

    // 11. scene load
    if (pendingScene_ >= 0) {
        // Loading frees the old scene's objects and leaves new null slots behind, so the cleanup
        // is repeated straight after it.
        doLoadScene(pendingScene_);
        compactBehaviours();
        deadComponents_.clear();
    }

    // 12. end of frame
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->endFrame();
}

} // namespace fb
