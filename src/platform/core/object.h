// [SECTION] Object: a named, tagged node of a scene with a transform, children and components.
// [SECTION] Component: anything attached to an object (behaviours, renderers, colliders, sources...).
//
// Objects are created and removed only through their World. Removal is always deferred to the end of the
// frame (or a delay); until then the object still counts among its parent's children.
#pragma once
#include "platform/core/handle.h"
#include "platform/core/math.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

class World;
class Object;
class Behaviour;

enum class Space { Self, World };

class Component : public Handled {
  public:
    virtual ~Component() = default;
    Object* object() const { return object_; }
    World& world() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

  protected:
    // Lifecycle, in the engine's classic order. Components other than behaviours use them to register
    // with their subsystem (a collider joins the physics world while active and enabled).
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

  private:
    friend class Object;
    friend class World;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;        // onEnable ran and onDisable has not
    bool removed_ = false;     // removal requested; freed at the end of the frame
    int32_t updateIndex_ = -1; // slot in the world's behaviour list
};

class Object : public Handled {
  public:
    std::string name;
    std::string tag = "Untagged";

    World& world() const { return *world_; }

    // [SECTION] active state
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);
    bool pendingRemoval() const { return pendingRemoval_; }

    // [SECTION] hierarchy
    Object* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Object* child(int i) const { return i >= 0 && i < childCount() ? children_[i] : nullptr; }
    const std::vector<Object*>& children() const { return children_; }
    int siblingIndex() const;
    // Keeps the world pose by default, as re-parenting toys expect.
    void setParent(Object* parent, bool keepWorldPose = true);
    // Finds a descendant by a slash-separated path of names ("Bar/Home").
    Object* findChild(std::string_view path) const;
    Object* root();
    // Names from the root down, joined by '/'.
    std::string path() const;

    // [SECTION] components
    template <class T, class... Args> T* add(Args&&... args);
    template <class T> T* get() const;
    template <class T> T* getInChildren(bool includeInactive = false) const;
    template <class T> void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // Removal ends the component at once (disable, destroy) and frees it at the end of the frame.
    void remove(Component* c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // [SECTION] transform: local values are stored; world values derive through the parents.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(quatFromEuler(e)); }
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 e) { setRotation(quatFromEuler(e)); }

    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 forward() const { return rotation() * kForward; }

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 inverseTransformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

    // Turns by Euler degrees about the object's own axes (Space::Self) or the world's.
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotateAround(Vec3 axis, float degrees, Space space = Space::Self);
    void translate(Vec3 delta, Space space = Space::Self);

    // Set by every assignment of position, rotation or scale (even of an equal value); only game code clears
    // it.
    bool hasChanged = false;

  private:
    friend class World;
    explicit Object(World& w) : world_(&w) {}
    void refreshActive(bool parentActive);
    void attachComponent(Component* c);

    World* world_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = identityQuat();
    Vec3 localScale_{1.0f};
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingRemoval_ = false;
    bool keepAcrossLoads_ = false;
    bool inTemplate_ = false;
    double removeAt_ = 0.0;
    size_t storeIndex_ = 0;
};

// ---------------------------------------------------------------------------------------------------
template <class T, class... Args> T* Object::add(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* c = owned.get();
    c->object_ = this;
    components_.push_back(std::move(owned));
    attachComponent(c);
    return c;
}

template <class T> T* Object::get() const {
    for (const auto& c : components_)
        if (!c->removed_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> T* Object::getInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = get<T>()) return t;
    for (Object* ch : children_)
        if (T* t = ch->getInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> void Object::getAllInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (!c->removed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Object* ch : children_)
        ch->getAllInChildren<T>(out, includeInactive);
}

} // namespace fb
