/*
 * Implements the scene tree: activation, lookup, parenting and transforms, with lifecycle and
 * scheduling handed to the World. Only local position, rotation and scale are stored, so
 * world-space queries walk up the parents and cost more the deeper the object sits. World-space
 * setters convert into the parent's space and end in the local setters, which raise hasChanged.
 */
#include "platform/core/object.h"

#include "platform/core/world.h"

#include <algorithm>

namespace fb {

// ---------------------------------------------------------------------------------------------------
// Component

World& Component::world() const {
    return object_->world();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Without an owner, or once removal was requested, only the flag changes and the world is not
    // told.
    if (object_ && !removed_) object_->world().componentEnabledChanged(*this, on);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !removed_ && object_ && object_->activeInHierarchy();
}

// ---------------------------------------------------------------------------------------------------
// Object: state and hierarchy

void Object::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    const bool now = on && parentActive;
    // Under an inactive parent only activeSelf_ changes. The world hears of it when the effective
    // state flips, and activeInHierarchy_ still holds the old value at that moment.
    if (now != activeInHierarchy_) world_->activationChanged(*this, now);
}

// Pushes the effective state down the subtree; a child switched off itself stays inactive and
// passes that on to its own children.
void Object::refreshActive(bool parentActive) {
    activeInHierarchy_ = activeSelf_ && parentActive;
    for (Object* c : children_)
        c->refreshActive(activeInHierarchy_);
}

int Object::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_)
        o = o->parent_;
    return o;
}

std::string Object::path() const {
    const Object& o = *this;
    // One allocation: measure, then fill from the end.
    size_t len = 0;
    for (const Object* p = &o; p; p = p->parent())
        len += p->name.size() + 1;
    // Prefilled with '/', so the loop only skips over separators. For "Bar/Home" the size is 4 + 5
    // - 1 = 8: Home goes in at 4, then Bar at 0.
    std::string s(len ? len - 1 : 0, '/');
    size_t end = s.size();
    for (const Object* p = &o; p; p = p->parent()) {
        end -= p->name.size();
        s.replace(end, p->name.size(), p->name);
        // At the root end is already 0, and decrementing it would wrap around.
        if (end) --end;
    }
    return s;
}

// An empty path returns this object. Each level takes the first child with a matching name and
// does not backtrack: if two children are called Bar and only the second holds Home, "Bar/Home"
// gives null.
Object* Object::findChild(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (Object* c : cur->children_)
            if (c->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(cur);
}

void Object::remove(Component* c) {
    if (c && c->object_ == this) world_->removeComponent(*c);
}

void Object::attachComponent(Component* c) {
    world_->componentAdded(*c);
}

// ---------------------------------------------------------------------------------------------------
// Object: transform

void Object::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    hasChanged = true;
}

void Object::setLocalRotation(Quat q) {
    localRotation_ = q;
    hasChanged = true;
}

void Object::setLocalScale(Vec3 s) {
    localScale_ = s;
    hasChanged = true;
}

Mat4 Object::localToWorld() const {
    // Scaling the rotation's columns applies scale before rotation, the same order transformPoint
    // uses; the two must agree.
    Mat4 m = glm::mat4_cast(localRotation_);
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = Vec4(localPosition_, 1.0f);
    return parent_ ? parent_->localToWorld() * m : m;
}

Mat4 Object::worldToLocal() const {
    return glm::inverse(localToWorld());
}

Vec3 Object::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

Quat Object::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vec3 Object::lossyScale() const {
    // A per-axis product that ignores rotation, so it is only approximate below a rotated parent
    // with uneven scale.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Object::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Object::setRotation(Quat q) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vec3 Object::transformPoint(Vec3 p) const {
    const Vec3 local = localPosition_ + localRotation_ * (localScale_ * p);
    return parent_ ? parent_->transformPoint(local) : local;
}

Vec3 Object::inverseTransformPoint(Vec3 p) const {
    // Undoes the outermost ancestor first, then this object's translation, rotation and scale, the
    // reverse of transformPoint.
    const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(p) : p;
    const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    // An axis scaled to zero has no inverse; it maps to 0 rather than to infinity or NaN.
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

void Object::rotate(Vec3 euler, Space space) {
    const Quat r = quatFromEuler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Object::rotateAround(Vec3 axis, float degrees, Space space) {
    const Quat r = angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Object::translate(Vec3 d, Space space) {
    // Self turns the step into the object's axes but does not scale it, so the distance is in
    // world units either way.
    setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Object::setParent(Object* p, bool keepWorldPose) {
    // Setting the current parent again returns early and keeps the sibling order; a real move
    // appends the object as the last sibling.
    if (p == parent_ || p == this) return;
    for (Object* a = p; a; a = a->parent_)
        if (a == this) return; // never make a cycle
    // The world pose derives through parent_, so it must be read before the links change.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    auto& from = parent_ ? parent_->children_ : world_->roots_;
    from.erase(std::remove(from.begin(), from.end(), this), from.end());
    parent_ = p;
    (p ? p->children_ : world_->roots_).push_back(this);
    if (keepWorldPose) {
        // These setters convert through the new parent_, so they must run after it is assigned.
        setPosition(wp);
        setRotation(wr);
        const Vec3 ps = p ? p->lossyScale() : Vec3(1.0f);
        auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
        // For example, a world scale of 2 under a parent scaled by 4 becomes a local scale of 0.5.
        setLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
    }
    // The new parent may differ in active state, so the effective state is worked out again once
    // the links are in place.
    const bool now = activeSelf_ && (p ? p->activeInHierarchy_ : true);
    if (now != activeInHierarchy_) world_->activationChanged(*this, now);
}

// ---------------------------------------------------------------------------------------------------
// Behaviour: thin forwards to the world's schedulers

void Behaviour::startSequence(Seq seq, std::string name) {
    world().startSequence(*this, std::move(seq), std::move(name));
}
void Behaviour::stopSequence(std::string_view name) {
    world().stopSequences(*this, name, false);
}
void Behaviour::stopAllSequences() {
    world().stopSequences(*this, {}, true);
}
int Behaviour::runningSequences(std::string_view name) const {
    return world().countSequences(*this, name);
}
void Behaviour::invoke(std::string name, float delay, std::function<void()> fn) {
    // Passes -1 as the period, where invokeRepeating passes the caller's own.
    world().addCall(*this, std::move(name), delay, -1.0f, std::move(fn));
}
void Behaviour::invokeRepeating(std::string name, float firstDelay, float period, std::function<void()> fn) {
    world().addCall(*this, std::move(name), firstDelay, period, std::move(fn));
}
void Behaviour::cancelInvoke() {
    world().cancelCalls(*this, {}, true);
}
void Behaviour::cancelInvoke(std::string_view name) {
    world().cancelCalls(*this, name, false);
}
bool Behaviour::isInvoking(std::string_view name) const {
    // An empty name sets the last flag, the same pair of arguments that cancelInvoke() without a
    // name passes.
    return world().hasCalls(*this, name, name.empty());
}

} // namespace fb
