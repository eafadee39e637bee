// Screen-space user interface: canvases, rect layout, images, text, buttons, sliders and scroll lists.
//
// [SECTION] rects and canvases: Canvas (reference resolution, match width or height), RectTransform
// [SECTION] graphics: Image, Text
// [SECTION] controls: Button, Slider, ScrollRect
// [SECTION] Ui subsystem: layout pass, hit testing, pointer routing
// [SECTION] helpers: overlays, the runner's `button NAME`
//
// Layout. A Canvas sits on a root object; every active object under it is a UI element. An element's
// rect comes from its RectTransform (anchors and pivot in its parent's rect, size in canvas units) and its
// Object's localPosition, whose x and y are the anchored position in canvas units, so a tween of local y
// moves a panel. localScale x and y scale the element about its pivot (and its children with it); z and
// rotation are ignored. An object with no RectTransform fills its parent's rect (a plain group).
// Canvas units map to pixels by one factor: the reference resolution (1080x1920) is fitted to the screen,
// blending between matching its width (0) and its height (1). Screen pixels have their origin at the
// bottom-left with y up, as in input.h.
//
// Input. Each frame, in the world's input-events step, every touch of world.input() (touch 0 is the mouse)
// goes to the topmost element under it that is a raycast target: a later sibling is above an earlier one, a
// canvas of higher sortingOrder above a lower one. The press belongs to the first Button or Slider found from
// that element up through its parents. Releasing over the same button clicks it. Moving more than
// dragThreshold inside a ScrollRect turns the press into a scroll drag and the click is cancelled (the
// button still gets its pointer-up).
// The UI never consumes input: the same touch is still seen by the game's own polling (input().pointerDown())
// and by pointer callbacks on colliders in the same frame. Code that must ignore touches on the UI asks
// Ui::overUi(point).
#pragma once
#include "platform/core/world.h"
#include "platform/render/ui_draw.h" // UiRect, TextAlign

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

class Ui;

// UiRect (an axis-aligned rect in screen pixels, or canvas units where said) and TextAlign come with the
// UI pass's draw list (render/ui_draw.h).

// [SECTION] rects and canvases
class Canvas : public Component {
  public:
    Vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f; // 0: fit the width, 1: fit the height, between: blended
    int sortingOrder = 0;            // higher canvases draw and take touches above lower ones

    // Pixels per canvas unit on a screen of that size.
    float scaleFactor(Vec2 screen) const;
    float scaleFactor() const;
    // The canvas in its own units (the screen divided by the scale factor).
    Vec2 size() const;

  protected:
    void onEnable() override;
    void onDisable() override;
};

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f}; // in the parent's rect, 0..1 from the bottom-left
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};  // in the element's own rect; what localPosition places and localScale scales about
    Vec2 size{100.0f}; // canvas units; with stretched anchors it is added to the anchors' span

    void setAnchor(Vec2 a) { anchorMin = anchorMax = a; }
    // Fills the parent, inset by `inset` canvas units on every side.
    void stretch(float inset = 0.0f);
};

// The element's RectTransform, added with the defaults when missing.
RectTransform& rectOf(Object& o);

// [SECTION] graphics
class Graphic : public Component {
  public:
    Color color{1.0f};
    bool raycastTarget = true; // takes touches (and blocks those below), even when fully transparent
};

// A coloured quad: plain or rounded (cornerRadius), or a sprite of the procedural atlas tinted by colour.
// A sprite that names a registered picture (render/pictures.h) draws it in full colour times `color`,
// clipped by cornerRadius. Otherwise "" and "rect" are plain, "rounded" rounds by a fifth of the shorter side
// unless cornerRadius is set, "circle" and "pill" round fully; other names are atlas icons
// (render/textures.h lists them).
class Image : public Graphic {
  public:
    std::string sprite;
    float cornerRadius = 0.0f; // canvas units
    bool shadow = false;       // a soft drop shadow below it
    float fillAmount = 1.0f;   // horizontal fill from the left, 0..1 (progress bars)
    bool preserveAspect = false;
};

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }
    std::string text;       // UTF-8
    float fontSize = 48.0f; // canvas units, the height of a line
    TextAlign alignment = TextAlign::Center;
    bool wrap = true; // breaks lines at spaces to fit the rect's width
    bool outline = false;
};

// [SECTION] controls
using UiCallbacks = std::vector<std::function<void()>>;

class Button : public Component {
  public:
    bool interactable = true;
    UiCallbacks onClick;
    UiCallbacks onPointerDown;                    // a pointer went down on it (interactable only)
    UiCallbacks onPointerUp;                      // that pointer came up, wherever it is then
    Color pressedTint{0.85f, 0.85f, 0.85f, 1.0f}; // multiplies the images of the button while pressed

    // A click listener that belongs to `owner`: once the owner is destroyed it is never run again, so the
    // listener may use the owner (and what the owner holds) freely.
    void addListener(const Component& owner, std::function<void()> fn);
    template <class T> void addListener(T& owner, void (T::*method)()) {
        addListener(owner, [&owner, method] { (owner.*method)(); });
    }
    // Runs the click listeners, as a completed tap does.
    void click();
    // Held down by a pointer that is still on it: what the pressed look shows.
    bool pressed() const { return pressed_; }

  private:
    friend class Ui;
    bool pressed_ = false;
};

// A horizontal slider: track, fill and knob drawn from its rect; dragging anywhere on it sets the value.
class Slider : public Component {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    Color trackColor{0.82f, 0.84f, 0.9f, 1.0f};
    Color fillColor{0.35f, 0.55f, 1.0f, 1.0f};
    Color knobColor{1.0f};
    std::vector<std::function<void(float)>> onValueChanged;
    // A value listener that belongs to `owner`, as Button::addListener: never run once the owner is gone.
    void addListener(const Component& owner, std::function<void(float)> fn);
    template <class T> void addListener(T& owner, void (T::*method)()) {
        addListener(owner, [&owner, method](float) { (owner.*method)(); });
    }

    float value() const { return value_; }
    // Clamps (and rounds with wholeNumbers); listeners run only when the stored value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }

  private:
    float clampValue(float v) const;
    float value_ = 0.0f;
};

// A vertical scroll list. Its own rect is the viewport; `content` (usually a child) moves on its local y,
// which is the scroll position. Dragging scrolls with inertia and springs back past the ends. A write to the
// content's local y by anyone else (a tween) stops the inertia, and the spring waits until such writes stop.
class ScrollRect : public Component {
  public:
    enum class Movement { Elastic, Clamped, Unrestricted };
    Ref<Object> content;
    Movement movement = Movement::Elastic;
    float elasticity = 0.1f; // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f; // velocity kept after one second
    bool clipContent = true;         // children outside the viewport are neither drawn nor touched

    float velocity() const { return velocity_; } // canvas units per second of the content's local y
    bool dragging() const { return dragging_; }
    void stopMovement() { velocity_ = 0.0f; }
    // Content local y at the top and at the bottom of the list, from the last layout.
    float topY() const { return minY_; }
    float bottomY() const { return maxY_; }

  private:
    friend class Ui;
    float velocity_ = 0.0f;
    bool dragging_ = false;
    bool haveWritten_ = false;
    float writtenY_ = 0.0f;
    float minY_ = 0.0f, maxY_ = 0.0f;
    float unitsPerPixel_ = 1.0f;
    float springVel_ = 0.0f;
};

// [SECTION] Ui subsystem
// One laid-out element, in draw order.
struct UiNode {
    Object* object = nullptr;
    Canvas* canvas = nullptr;
    UiRect rect;      // pixels
    UiRect clip;      // pixels; what of it shows and takes touches
    Vec2 scale{1.0f}; // pixels per canvas unit here (canvas scale times object scales)
    int parent = -1;  // index of the parent's node, -1 for a canvas root
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    ScrollRect* scroll = nullptr;
};

class Ui : public Subsystem {
  public:
    explicit Ui(World& w);
    void inputEvents() override;
    void sceneChanged() override;

    // Lays out every active canvas for the world's screen size now. Input does it each frame and the renderer
    // before drawing; a caller that moved elements since may call it again.
    void layout();
    const std::vector<UiNode>& nodes() const { return nodes_; }
    const UiNode* nodeOf(const Object& o) const;
    std::optional<UiRect> screenRect(const Object& o) const;

    // The topmost raycast target under a screen point (null for none), after the last layout.
    Object* hitTest(Vec2 screen) const;
    bool overUi(Vec2 screen) const { return hitTest(screen) != nullptr; }

    float dragThreshold = 12.0f; // canvas units a press moves before it becomes a scroll drag

    void addCanvas(Canvas* c);
    void removeCanvas(Canvas* c);

  private:
    struct Press {
        int touchId = -1;
        Ref<Button> button;
        Ref<Slider> slider;
        Ref<ScrollRect> scroll;
        Vec2 start{0.0f};
        Vec2 dragFrom{0.0f};    // pointer where the scroll drag began
        float dragBaseY = 0.0f; // content local y then
        bool scrolling = false;
    };
    void layoutObject(Object& o, Canvas& c, int parent, const UiRect& prect, Vec2 pscale, const UiRect& clip);
    int hitNode(Vec2 screen) const;
    Press* pressFor(int touchId);
    void begin(const Touch& t);
    void move(Press& p, const Touch& t, float dt);
    void end(Press& p, const Touch& t, bool canceled);
    void updateScrollBounds(ScrollRect& s, const UiNode& view);
    void settleScroll(ScrollRect& s, float dt);
    void setSliderFrom(Slider& s, Vec2 screen);

    World& world_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Canvas*> order_;
    std::vector<UiNode> nodes_;
    std::array<Press, 10> presses_{};
};

// [SECTION] helpers
// A full-screen canvas with one stretched image that takes every touch under it (loading screens, dialogs).
Object* createOverlay(World& w, std::string name, Color color, int sortingOrder = 100);

// The runner's `button NAME`: the button on the first object of that name (a slash path "Bar/Home" looks
// under a named root), preferring one that is active and interactable. Null when there is none.
Button* findButton(World& w, std::string_view name);
// Taps a button as a player would: pointer-down, pointer-up and click listeners, in that order. Nothing
// happens (false) when the button is not interactable or not active and enabled.
bool clickButton(Button& b);

} // namespace fb
