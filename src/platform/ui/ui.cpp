/*
 * Turns a tree of canvas objects into a flat list of screen rects each frame, then routes touches
 * through that list to buttons, sliders and scroll lists. Layout walks each root canvas depth
 * first, so the order of nodes_ is both the draw order and, read backwards, the touch order, and
 * parent indices let later steps climb from a hit element to its control. A touch claims a slot in
 * presses_ when it begins, and moves and the release act on that slot. Bounds and unit scales
 * written by layout are read by dragging and settling, so layout has to run first.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

namespace fb {

namespace {

// Runs listeners by index with a copy of each, so a listener may add or clear listeners of the same list.
void runAll(const UiCallbacks& list) {
    // The size is read again on every pass, so a listener appended during the run is also reached
    // in that run.
    for (size_t i = 0; i < list.size(); ++i) {
        auto fn = list[i];
        if (fn) fn();
    }
}

// The first component of the type decides: if it is disabled the result is null, even when an
// enabled one follows it.
template <class T> T* componentOf(const Object& o) {
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get())) return t->isActiveAndEnabled() ? t : nullptr;
    return nullptr;
}

// Lets layout skip nested canvases as roots; their objects are already reached as ordinary
// elements of the outer canvas, and would otherwise get two nodes.
bool hasCanvasAncestor(const Object& o) {
    for (Object* p = o.parent(); p; p = p->parent())
        if (p->get<Canvas>()) return true;
    return false;
}

// A drag past the end of a list moves less and less, as on phones.
float rubber(float overshoot, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // The result approaches viewSize but never reaches it: with a view of 1000, an overshoot of
    // 100 gives (1 - 1/1.055) * 1000, about 52. The sign of the overshoot is put back at the end.
    return (1.0f - 1.0f / (std::fabs(overshoot) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overshoot < 0 ? -1.0f : 1.0f);
}

// Eases towards the target like a critically damped spring. The velocity is both input and output,
// so the caller must keep it between frames for the motion to stay smooth.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step has passed the target from the side it started on; landing exactly there
    // prevents oscillation.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0.0f;
    }
    return out;
}

void setLocalY(Object& o, float y) {
    Vec3 p = o.localPosition();
    p.y = y;
    o.setLocalPosition(p);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Canvas and rects

float Canvas::scaleFactor(Vec2 screen) const {
    // A missing reference or an empty screen gives 1, which keeps the divisions, the logarithms
    // and the callers that divide by the factor well defined.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    const float lw = std::log2(screen.x / referenceResolution.x);
    const float lh = std::log2(screen.y / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms gives a geometric mean, so doubling one axis and halving the other
    // cancel out. With a 1080x1920 reference, a 2160x1920 screen and a match of 0.5, lw is 1 and
    // lh is 0, giving 2^0.5, about 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

float Canvas::scaleFactor() const {
    return scaleFactor(world().screenSize());
}

Vec2 Canvas::size() const {
    return world().screenSize() / scaleFactor();
}

void Canvas::onEnable() {
    world().system<Ui>().addCanvas(this);
}

void Canvas::onDisable() {
    // Looks the system up and accepts null, so disabling a canvas does not depend on Ui being
    // present.
    if (Ui* ui = world().findSystem<Ui>()) ui->removeCanvas(this);
}

void RectTransform::stretch(float inset) {
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    pivot = Vec2(0.5f);
    // The anchors already span the whole parent and size is added to that span, so an inset of 20
    // in a parent 1080 units wide gives 1080 - 40 = 1040, centred.
    size = Vec2(-2.0f * inset);
    object()->setLocalPosition(Vec3(0.0f, 0.0f, object()->localPosition().z));
}

RectTransform& rectOf(Object& o) {
    if (auto* r = o.get<RectTransform>()) return *r;
    return *o.add<RectTransform>();
}

// ---------------------------------------------------------------------------------------------------
// Controls

void Slider::addListener(const Component& owner, std::function<void(float)> fn) {
    // The reference to the owner is tested before fn runs, because fn may hold a plain reference
    // to that owner. The entry itself stays in the list after the owner is gone and then does
    // nothing.
    onValueChanged.push_back(
        [alive = Ref<Component>(const_cast<Component*>(&owner)), fn = std::move(fn)](float v) {
            if (alive) fn(v);
        });
}

void Button::addListener(const Component& owner, std::function<void()> fn) {
    onClick.push_back([alive = Ref<Component>(const_cast<Component*>(&owner)), fn = std::move(fn)] {
        if (alive) fn();
    });
}

void Button::click() {
    runAll(onClick);
}

float Slider::clampValue(float v) const {
    // The limits may be given in reverse; std::clamp requires the lower one first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
}

void Slider::setValue(float v) {
    const float nv = clampValue(v);
    if (nv == value_) return;
    value_ = nv;
    // Listeners get value_ as it is at their turn. If one calls setValue again, the nested call
    // notifies the whole list first, and the remaining listeners here then receive the newer
    // value.
    for (size_t i = 0; i < onValueChanged.size(); ++i) {
        auto fn = onValueChanged[i];
        if (fn) fn(value_);
    }
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. Reversed limits work: value 8 with limits 10 and 0 gives
    // -2 / -10 = 0.2.
    return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

// ---------------------------------------------------------------------------------------------------
// Ui: layout

Ui::Ui(World& w) : world_(w) {
    nodes_.reserve(256);
}

void Ui::addCanvas(Canvas* c) {
    for (auto& r : canvases_)
        if (r.get() == c) return;
    // Appending keeps canvases in the order they were enabled, which decides who is on top when
    // sortingOrder is equal.
    canvases_.emplace_back(c);
}

// Also drops references whose canvas is gone, so passing null purges just those.
void Ui::removeCanvas(Canvas* c) {
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [c](const Ref<Canvas>& r) { return !r || r.get() == c; }),
                    canvases_.end());
}

// Rebuilds nodes_ from scratch, so node pointers and indices obtained earlier must not be used
// after this call.
void Ui::layout() {
    nodes_.clear();
    order_.clear();
    for (auto& r : canvases_)
        if (Canvas* c = r.get())
            if (c->isActiveAndEnabled() && !hasCanvasAncestor(*c->object())) order_.push_back(c);
    // Insertion sort: stable and allocation-free for the handful of canvases there are.
    for (size_t i = 1; i < order_.size(); ++i)
        for (size_t j = i; j > 0 && order_[j - 1]->sortingOrder > order_[j]->sortingOrder; --j)
            std::swap(order_[j - 1], order_[j]);

    const Vec2 screen = world_.screenSize();
    const UiRect full{Vec2(0.0f), screen};
    for (Canvas* c : order_) {
        const float s = c->scaleFactor(screen);
        Object& root = *c->object();
        UiNode n;
        n.object = &root;
        n.canvas = c;
        // A root canvas covers the whole screen; a RectTransform on the root object has no effect
        // here.
        n.rect = full;
        n.clip = full;
        n.scale = Vec2(s);
        n.image = componentOf<Image>(root);
        n.text = componentOf<Text>(root);
        n.button = componentOf<Button>(root);
        n.slider = componentOf<Slider>(root);
        n.scroll = componentOf<ScrollRect>(root);
        const int idx = static_cast<int>(nodes_.size());
        nodes_.push_back(n);
        for (Object* ch : root.children())
            if (ch->activeInHierarchy()) layoutObject(*ch, *c, idx, full, Vec2(s), full);
    }
    // Runs after all nodes exist, because a list's content is usually a child and so comes later
    // in nodes_ than the list itself.
    for (const UiNode& n : nodes_)
        if (n.scroll) updateScrollBounds(*n.scroll, n);
}

// Appends the node for one object, then recurses, so a parent's index is lower than its
// children's. Anchors are resolved in the parent's pixel rect, while size and position are canvas
// units multiplied by pscale.
void Ui::layoutObject(Object& o, Canvas& c, int parent, const UiRect& prect, Vec2 pscale,
                      const UiRect& clip) {
    const RectTransform* rt = componentOf<RectTransform>(o);
    const Vec2 amin = rt ? rt->anchorMin : Vec2(0.0f);
    const Vec2 amax = rt ? rt->anchorMax : Vec2(1.0f);
    const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f);
    const Vec2 size = rt ? rt->size : Vec2(0.0f);
    const Vec2 psize = prect.size();
    const Vec2 spanMin = prect.min + amin * psize;
    const Vec2 spanMax = prect.min + amax * psize;
    const Vec3 lp = o.localPosition();
    const Vec2 own(o.localScale().x, o.localScale().y);
    const Vec2 sizePx = (spanMax - spanMin) + size * pscale;
    const Vec2 pivotPx = spanMin + (spanMax - spanMin) * pivot + Vec2(lp.x, lp.y) * pscale;
    UiNode n;
    n.object = &o;
    n.canvas = &c;
    // For a parent spanning 0 to 1000, anchors and pivot at 0.5, size 200, local x 50 and pscale
    // 1, the pivot lands at 550 and the rect is 450 to 650. A local scale of 2 widens it about the
    // pivot to 350 to 750.
    n.rect.min = pivotPx - pivot * sizePx * own;
    n.rect.max = n.rect.min + sizePx * own;
    // A negative scale turns the rect inside out; swapping restores min <= max.
    if (n.rect.max.x < n.rect.min.x) std::swap(n.rect.min.x, n.rect.max.x);
    if (n.rect.max.y < n.rect.min.y) std::swap(n.rect.min.y, n.rect.max.y);
    n.clip = clip;
    n.scale = pscale * glm::abs(own);
    n.parent = parent;
    n.image = componentOf<Image>(o);
    n.text = componentOf<Text>(o);
    n.button = componentOf<Button>(o);
    n.slider = componentOf<Slider>(o);
    n.scroll = componentOf<ScrollRect>(o);
    const int idx = static_cast<int>(nodes_.size());
    nodes_.push_back(n);
    // Clips only shrink on the way down, so nested lists show just the overlap of their viewports.
    // The list's own node keeps the outer clip.
    const UiRect childClip = n.scroll && n.scroll->clipContent ? clip.intersect(n.rect) : clip;
    const UiRect rect = n.rect;
    // The sign is kept for children so that their offsets are mirrored too, whereas the node
    // itself stores the magnitude.
    const Vec2 scale = pscale * own;
    for (Object* ch : o.children())
        if (ch->activeInHierarchy()) layoutObject(*ch, c, idx, rect, scale, childClip);
}

const UiNode* Ui::nodeOf(const Object& o) const {
    for (const UiNode& n : nodes_)
        if (n.object == &o) return &n;
    return nullptr;
}

std::optional<UiRect> Ui::screenRect(const Object& o) const {
    if (const UiNode* n = nodeOf(o)) return n->rect;
    return std::nullopt;
}

// Searches backwards because later nodes are drawn on top. A Slider is a target by itself; a
// Button is hit only through a raycast-target Image or Text on it or on a descendant.
int Ui::hitNode(Vec2 p) const {
    for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
        const UiNode& n = nodes_[i];
        const bool target =
            (n.image && n.image->raycastTarget) || (n.text && n.text->raycastTarget) || n.slider;
        if (target && n.rect.contains(p) && n.clip.contains(p)) return i;
    }
    return -1;
}

Object* Ui::hitTest(Vec2 p) const {
    const int i = hitNode(p);
    return i < 0 ? nullptr : nodes_[i].object;
}

// ---------------------------------------------------------------------------------------------------
// Ui: scrolling

void Ui::updateScrollBounds(ScrollRect& s, const UiNode& view) {
    Object* content = s.content.get();
    const UiNode* cn = content ? nodeOf(*content) : nullptr;
    if (!cn) return;
    // The content's local y is measured in its parent's units, so the parent's scale converts
    // pixels, not the content's own.
    const float k = cn->parent >= 0 ? nodes_[cn->parent].scale.y : cn->scale.y;
    if (k <= 0.0f) return;
    s.unitsPerPixel_ = 1.0f / k;
    const float y0 = content->localPosition().y;
    // The local y at which the two top edges meet. For a view of 0 to 1000, content of -600 to
    // 1000, k = 2 and y0 = 0, the top is 0 and the bottom is 600 / 2 = 300.
    s.minY_ = y0 + (view.rect.max.y - cn->rect.max.y) / k;
    const float bottom = y0 + (view.rect.min.y - cn->rect.min.y) / k;
    // Content shorter than the view would give a bottom below the top; raising it to minY_ pins
    // the list to its top and keeps lo <= hi for std::clamp.
    s.maxY_ = std::max(s.minY_, bottom);
}

// Moves a list that no finger is dragging: inertia inside the bounds, the spring or the clamp at
// the ends.
void Ui::settleScroll(ScrollRect& s, float dt) {
    Object* content = s.content.get();
    if (!content || s.dragging_ || dt <= 0.0f) return;
    const float y = content->localPosition().y;
    // A local y that differs from the last one written here or by a drag means an outside write.
    // Recording it lets motion resume on the first later frame in which y stays unchanged.
    if (s.haveWritten_ && y != s.writtenY_) {
        // Someone else moves the list (a tween): leave it to them until they stop.
        s.velocity_ = 0.0f;
        s.springVel_ = 0.0f;
        s.writtenY_ = y;
        return;
    }
    float ny = y;
    const float lo = s.minY_, hi = s.maxY_;
    const bool outside = y < lo || y > hi;
    if (s.movement == ScrollRect::Movement::Clamped) {
        ny = std::clamp(y, lo, hi);
        if (s.inertia && s.velocity_ != 0.0f) ny = std::clamp(ny + s.velocity_ * dt, lo, hi);
    } else if (s.movement == ScrollRect::Movement::Elastic && outside) {
        s.velocity_ = 0.0f;
        ny = smoothDamp(y, y < lo ? lo : hi, s.springVel_, s.elasticity, dt);
    } else if (s.inertia && s.velocity_ != 0.0f) {
        ny = y + s.velocity_ * dt;
    }
    if (s.inertia) {
        // The power of dt makes the decay independent of frame rate: at 0.135, a speed of 1000
        // falls to 135 after a second, however many frames that took.
        s.velocity_ *= std::pow(s.decelerationRate, dt);
        if (std::fabs(s.velocity_) < 1.0f) s.velocity_ = 0.0f;
    } else {
        s.velocity_ = 0.0f;
    }
    if (s.movement == ScrollRect::Movement::Clamped && (ny <= lo || ny >= hi)) s.velocity_ = 0.0f;
    if (ny != y) setLocalY(*content, ny);
    s.haveWritten_ = true;
    s.writtenY_ = ny;
}

// ---------------------------------------------------------------------------------------------------
// Ui: pointers

Ui::Press* Ui::pressFor(int touchId) {
    // A free slot has touchId -1, so asking for -1 finds an unused one.
    for (auto& p : presses_)
        if (p.touchId == touchId) return &p;
    return nullptr;
}

void Ui::setSliderFrom(Slider& s, Vec2 screen) {
    const UiNode* n = nodeOf(*s.object());
    if (!n) return;
    const float w = n->rect.size().x;
    if (w <= 0.0f) return;
    // The position is clamped, so a finger beyond either end holds the slider at its limit. Across
    // a rect from 100 to 500, x = 200 gives 0.25.
    s.setNormalizedValue(std::clamp((screen.x - n->rect.min.x) / w, 0.0f, 1.0f));
}

void Ui::begin(const Touch& t) {
    const int hit = hitNode(t.position);
    if (hit < 0) return;
    Press* p = pressFor(-1);
    if (!p) return; // more fingers than anyone has
    *p = Press{};
    p->touchId = t.id;
    p->start = t.position;
    bool handled = false;
    for (int i = hit; i >= 0; i = nodes_[i].parent) {
        const UiNode& n = nodes_[i];
        // The nearest control takes the press even when it is not interactable, so a disabled
        // button does not pass the touch to one further up.
        if (!handled && n.button) {
            p->button = n.button;
            handled = true;
        } else if (!handled && n.slider) {
            p->slider = n.slider;
            handled = true;
        }
        // The climb continues past a button to find a surrounding list, since the press may still
        // become a scroll. A slider keeps its press, so dragging it never scrolls the list.
        if (n.scroll && !p->slider) {
            p->scroll = n.scroll;
            break;
        }
    }
    if (ScrollRect* s = p->scroll.get()) s->stopMovement();
    if (Button* b = p->button.get()) {
        if (b->interactable) {
            b->pressed_ = true;
            runAll(b->onPointerDown);
        }
    } else if (Slider* s = p->slider.get()) {
        if (s->interactable) setSliderFrom(*s, t.position);
    }
}

void Ui::move(Press& p, const Touch& t, float dt) {
    if (Slider* s = p.slider.get()) {
        if (s->interactable && s->isActiveAndEnabled()) setSliderFrom(*s, t.position);
        return;
    }
    ScrollRect* s = p.scroll.get();
    Object* content = s ? s->content.get() : nullptr;
    if (content && !p.scrolling) {
        const UiNode* n = nodeOf(*s->object());
        const float px = dragThreshold * (n ? n->scale.y : 1.0f);
        if (glm::length(t.position - p.start) > px) {
            p.scrolling = true;
            // The drag is measured from here, not from the first contact, so the content does not
            // jump by the threshold distance.
            p.dragFrom = t.position;
            p.dragBaseY = content->localPosition().y;
            s->dragging_ = true;
            s->velocity_ = 0.0f;
            s->springVel_ = 0.0f;
            if (Button* b = p.button.get()) b->pressed_ = false;
        }
    }
    if (p.scrolling && content) {
        const float before = content->localPosition().y;
        float y = p.dragBaseY + (t.position.y - p.dragFrom.y) * s->unitsPerPixel_;
        const float lo = s->minY_, hi = s->maxY_;
        if (s->movement == ScrollRect::Movement::Clamped) {
            y = std::clamp(y, lo, hi);
        } else if (s->movement == ScrollRect::Movement::Elastic) {
            const UiNode* n = nodeOf(*s->object());
            const float view = n ? n->rect.size().y * s->unitsPerPixel_ : 0.0f;
            if (y < lo)
                y = lo + rubber(y - lo, view);
            else if (y > hi)
                y = hi + rubber(y - hi, view);
        }
        setLocalY(*content, y);
        // Marks this position as the list's own, otherwise settleScroll would take the drag for an
        // outside write and discard the velocity.
        s->haveWritten_ = true;
        s->writtenY_ = y;
        if (dt > 0.0f) {
            const float v = (y - before) / dt;
            // Smooths the finger speed so one uneven frame does not decide the fling: at 60 frames
            // per second each frame closes a sixth of the gap, and from 0.1 s upwards the new
            // speed is taken whole.
            s->velocity_ += (v - s->velocity_) * std::min(1.0f, dt * 10.0f);
        }
        return;
    }
    if (Button* b = p.button.get()) {
        if (b->interactable) {
            const int hit = hitNode(t.position);
            bool over = false;
            for (int i = hit; i >= 0 && !over; i = nodes_[i].parent)
                over = nodes_[i].button == b;
            b->pressed_ = over;
        }
    }
}

void Ui::end(Press& p, const Touch& t, bool canceled) {
    Ref<Button> bref = p.button;
    const bool scrolled = p.scrolling;
    if (ScrollRect* s = p.scroll.get()) s->dragging_ = false;
    // The slot is released before any listener runs, so a listener sees no half-finished press;
    // what is needed later was copied above.
    p = Press{};
    Button* b = bref.get();
    if (!b) return;
    b->pressed_ = false;
    if (!b->interactable || !b->isActiveAndEnabled()) return;
    runAll(b->onPointerUp);
    // A pointer-up listener may have destroyed the button, hence the second look at the reference.
    if (canceled || scrolled || !bref) return;
    const int hit = hitNode(t.position);
    for (int i = hit; i >= 0; i = nodes_[i].parent) {
        if (nodes_[i].button == b) {
            if (b->interactable && b->isActiveAndEnabled()) b->click();
            return;
        }
        // A different control nearer to the release point blocks the click, even if it sits inside
        // the pressed button.
        if (nodes_[i].button || nodes_[i].slider) return;
    }
}

void Ui::inputEvents() {
    layout();
    const float dt = world_.time().deltaTime;
    const auto& touches = world_.input().touches();
    // A press whose touch vanished without an end (input released between frames) is cancelled.
    for (auto& p : presses_) {
        if (p.touchId < 0) continue;
        bool found = false;
        for (const Touch& t : touches)
            found = found || t.id == p.touchId;
        if (!found) {
            Touch gone;
            gone.id = p.touchId;
            gone.position = p.start;
            end(p, gone, true);
        }
    }
    for (size_t i = 0; i < touches.size(); ++i) {
        const Touch t = touches[i];
        Press* p = pressFor(t.id);
        switch (t.phase) {
        case TouchPhase::Began:
            // A touch id that begins again while its press is still open cancels the old press, so
            // an id never holds two slots.
            if (p) end(*p, t, true);
            begin(t);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (p) move(*p, t, dt);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (p) {
                // The final position is applied before the release, so a flick that crosses the
                // drag threshold only in its last event still counts as a scroll and not as a
                // click.
                move(*p, t, dt);
                end(*p, t, t.phase == TouchPhase::Canceled);
            }
            break;
        }
    }
    // Comes after the touches, so a list released in this frame starts to coast at once while one
    // still held is skipped.
    for (const UiNode& n : nodes_)
        if (n.scroll) settleScroll(*n.scroll, dt);
}

// Forgets open presses without running their pointer-up listeners and purges references to
// destroyed canvases; live canvases stay registered.
void Ui::sceneChanged() {
    for (auto& p : presses_)
        p = Press{};
    removeCanvas(nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Helpers

Object* createOverlay(World& w, std::string name, Color color, int sortingOrder) {
    Object* root = w.create(std::move(name));
    root->add<Canvas>()->sortingOrder = sortingOrder;
    Object* bg = w.create("Background", root);
    rectOf(*bg).stretch();
    bg->add<Image>()->color = color;
    return root;
}

Button* findButton(World& w, std::string_view name) {
    // Only the first slash splits off the root; the rest goes to findChild as it is, and the
    // preference for usable buttons does not apply on this route.
    if (const size_t slash = name.find('/'); slash != std::string_view::npos) {
        if (Object* root = w.find(name.substr(0, slash)))
            if (Object* o = root->findChild(name.substr(slash + 1))) return o->get<Button>();
        return nullptr;
    }
    Button* best = nullptr;
    int bestScore = -1;
    w.forEachObject([&](Object& o) {
        if (o.name != name || bestScore == 2) return;
        Button* b = o.get<Button>();
        if (!b) return;
        // Ranks 2 for active and interactable, 1 for active only, 0 for inactive. The strict
        // comparison below keeps the first of equals, and after a 2 the remaining objects are
        // passed over.
        const int score = b->isActiveAndEnabled() ? (b->interactable ? 2 : 1) : 0;
        if (score > bestScore) {
            best = b;
            bestScore = score;
        }
    });
    return best;
}

bool clickButton(Button& b) {
    if (!b.interactable || !b.isActiveAndEnabled()) return false;
    Ref<Button> ref(&b);
    runAll(b.onPointerDown);
    // The listeners may destroy or disable the button, which ends the sequence early; the result
    // is still true because the tap had begun.
    if (!ref || !b.isActiveAndEnabled()) return true;
    runAll(b.onPointerUp);
    if (!ref || !b.isActiveAndEnabled()) return true;
    b.click();
    return true;
}

} // namespace fb
