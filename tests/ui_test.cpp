#include "platform/ui/ui.h"

#include <gtest/gtest.h>

using namespace fb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct UiFixture : ::testing::Test {
    World w;
    Object* canvas = nullptr;

    void SetUp() override {
        w.setScreenSize({1080.0f, 1920.0f});
        canvas = w.create("Canvas");
        canvas->add<Canvas>();
    }

    Object* box(const char* name, Object* parent, Vec2 pos, Vec2 size) {
        Object* o = w.create(name, parent ? parent : canvas);
        rectOf(*o).size = size;
        o->setLocalPosition(Vec3(pos, 0.0f));
        o->add<Image>();
        return o;
    }
    Button* button(const char* name, Object* parent, Vec2 pos, Vec2 size, int* clicks) {
        auto* b = box(name, parent, pos, size)->add<Button>();
        b->onClick.push_back([clicks] { ++*clicks; });
        return b;
    }
    // Screen point of a canvas-unit offset from the screen centre (1080x1920 canvas is 1:1).
    static Vec2 at(Vec2 p) { return Vec2(540.0f, 960.0f) + p; }
    void press(Vec2 p) {
        w.input().setPointer(true, at(p));
        w.step(kDt);
    }
    void drag(Vec2 p) {
        w.input().movePointer(at(p));
        w.step(kDt);
    }
    void release(Vec2 p) {
        w.input().setPointer(false, at(p));
        w.step(kDt);
    }
};

} // namespace

TEST_F(UiFixture, LayoutFollowsAnchorsPivotScaleAndCanvasFit) {
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, size, pos, scale;
        UiRect expect;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {1, 1}, {{440, 910}, {640, 1010}}},
        // top-left corner, pivot at the element's top-left, moved right and down
        {{0, 1}, {0, 1}, {0, 1}, {200, 100}, {10, -20}, {1, 1}, {{10, 1800}, {210, 1900}}},
        // stretched with a 50-unit inset
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -100}, {0, 0}, {1, 1}, {{50, 50}, {1030, 1870}}},
        // scaled about a bottom pivot
        {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {100, 100}, {0, 100}, {2, 0.5f}, {{440, 100}, {640, 150}}},
    };
    for (const Case& c : cases) {
        Object* o = w.create("o", canvas);
        auto& r = rectOf(*o);
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.size = c.size;
        o->setLocalPosition(Vec3(c.pos, 0));
        o->setLocalScale(Vec3(c.scale, 1));
        auto& ui = w.system<Ui>();
        ui.layout();
        auto got = ui.screenRect(*o);
        ASSERT_TRUE(got);
        EXPECT_NEAR(got->min.x, c.expect.min.x, 1e-3f);
        EXPECT_NEAR(got->min.y, c.expect.min.y, 1e-3f);
        EXPECT_NEAR(got->max.x, c.expect.max.x, 1e-3f);
        EXPECT_NEAR(got->max.y, c.expect.max.y, 1e-3f);
        o->setActive(false);
    }

    Canvas* cv = canvas->get<Canvas>();
    cv->matchWidthOrHeight = 0.0f;
    EXPECT_FLOAT_EQ(cv->scaleFactor({540, 960}), 0.5f);
    EXPECT_FLOAT_EQ(cv->scaleFactor({1080, 1080}), 1.0f);
    cv->matchWidthOrHeight = 1.0f;
    EXPECT_FLOAT_EQ(cv->scaleFactor({1080, 1080}), 0.5625f);
    cv->matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(cv->scaleFactor({1080, 1080}), 0.75f, 1e-5f);
}

TEST_F(UiFixture, TopmostTargetTakesThePressAndLabelsPassItToTheirButton) {
    int under = 0, over = 0, high = 0;
    button("Under", nullptr, {0, 0}, {400, 400}, &under);
    button("Over", nullptr, {100, 0}, {200, 200}, &over);
    Object* label = w.create("Label", w.find("Over"));
    rectOf(*label).stretch();
    label->add<Text>()->text = "Go";

    // A click on the overlap goes to the later sibling, then one on the lower button alone.
    press({100, 0});
    release({100, 0});
    press({-150, 0});
    release({-150, 0});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 1);

    // A canvas with a higher sorting order is above, whatever its creation order.
    Object* top = w.create("Top");
    top->add<Canvas>()->sortingOrder = 5;
    Object* low = w.create("Low");
    low->add<Canvas>()->sortingOrder = -5;
    button("High", top, {0, 0}, {100, 100}, &high);
    int lowClicks = 0;
    button("LowB", low, {0, 0}, {100, 100}, &lowClicks);
    press({0, 0});
    release({0, 0});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(lowClicks, 0);
    EXPECT_EQ(under, 1);

    // Inactive elements and images that are not raycast targets let the touch through.
    w.find("High")->setActive(false);
    Object* veil = w.create("Veil", top);
    rectOf(*veil).stretch();
    veil->add<Image>()->raycastTarget = false;
    press({-100, 0});
    release({-100, 0});
    EXPECT_EQ(under, 2);
    EXPECT_TRUE(w.system<Ui>().overUi(at({0, 0})));
    EXPECT_FALSE(w.system<Ui>().overUi(at({450, 0})));
}

TEST_F(UiFixture, ClickNeedsReleaseOverTheSameButtonAndGamePollingSeesTheTouch) {
    int clicks = 0, downs = 0, ups = 0;
    Button* b = button("B", nullptr, {0, 0}, {200, 200}, &clicks);
    b->onPointerDown.push_back([&] { ++downs; });
    b->onPointerUp.push_back([&] { ++ups; });

    struct Poll : Behaviour {
        int downs = 0;
        void update() override { downs += world().input().pointerDown(); }
    };
    auto* poll = w.create("Poller")->add<Poll>();

    press({0, 0});
    EXPECT_TRUE(b->pressed());
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(poll->downs, 1);
    drag({500, 0}); // off the button
    EXPECT_FALSE(b->pressed());
    release({500, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ups, 1);

    // Off and back on still clicks; a press and release between two frames still clicks.
    press({0, 0});
    drag({500, 0});
    drag({10, 10});
    release({10, 10});
    w.input().setPointer(true, at({0, 0}));
    w.input().setPointer(false, at({0, 0}));
    w.step(kDt);
    w.step(kDt);
    EXPECT_EQ(clicks, 2);

    // Not interactable: it still blocks what is below but gets no events.
    b->interactable = false;
    press({0, 0});
    release({0, 0});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(downs, 3);
    EXPECT_EQ(poll->downs, 4);
}

TEST_F(UiFixture, TwoFingersPressTwoButtonsAtOnce) {
    int a = 0, c = 0;
    Button* ba = button("A", nullptr, {-300, 0}, {200, 200}, &a);
    Button* bc = button("C", nullptr, {300, 0}, {200, 200}, &c);
    w.input().setPointer(true, at({-300, 0}));
    w.input().setTouch(1, true, at({300, 0}));
    w.step(kDt);
    EXPECT_TRUE(ba->pressed());
    EXPECT_TRUE(bc->pressed());
    w.input().setTouch(1, false, at({300, 0}));
    w.step(kDt);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(a, 0);
    release({-300, 0});
    EXPECT_EQ(a, 1);
}

namespace {
// A 1000-unit viewport in the middle of the screen over a 3000-unit list whose top starts at the top.
struct ScrollFixture : UiFixture {
    ScrollRect* scroll = nullptr;
    Object* content = nullptr;
    int clicks = 0;
    void SetUp() override {
        UiFixture::SetUp();
        Object* view = box("View", nullptr, {0, 0}, {800, 1000});
        scroll = view->add<ScrollRect>();
        content = w.create("Content", view);
        auto& r = rectOf(*content);
        r.setAnchor({0.5f, 1.0f});
        r.pivot = {0.5f, 1.0f};
        r.size = {800, 3000};
        scroll->content = content;
        // Its item sits at the centre of the screen.
        rectOf(*button("Item", content, {0, -500}, {600, 150}, &clicks)->object()).setAnchor({0.5f, 1.0f});
        w.step(kDt);
    }
    float y() const { return content->localPosition().y; }
};
} // namespace

TEST_F(ScrollFixture, DragScrollsCancelsTheClickAndCoastsToAStop) {
    EXPECT_FLOAT_EQ(scroll->topY(), 0.0f);
    EXPECT_FLOAT_EQ(scroll->bottomY(), 2000.0f);
    Button* item = w.find("Item")->get<Button>();

    // The press starts on a button in the list; moving past the threshold scrolls instead.
    press({0, 0});
    EXPECT_TRUE(item->pressed());
    for (int i = 1; i <= 10; ++i)
        drag({0, i * 30.0f});
    EXPECT_FALSE(item->pressed());
    EXPECT_TRUE(scroll->dragging());
    const float atRelease = y();
    EXPECT_GT(atRelease, 250.0f);
    EXPECT_LE(atRelease, 300.0f);
    release({0, 300});
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(scroll->velocity(), 0.0f);

    // Inertia carries it on, slowing, then it stops inside the list.
    float prev = y();
    w.step(kDt);
    const float firstStep = y() - prev;
    EXPECT_GT(firstStep, 0.0f);
    for (int i = 0; i < 600; ++i)
        w.step(kDt);
    EXPECT_EQ(scroll->velocity(), 0.0f);
    EXPECT_GT(y(), atRelease + firstStep);
    EXPECT_LE(y(), 2000.0f);
    prev = y();
    w.step(kDt);
    EXPECT_EQ(y(), prev);
}

TEST_F(ScrollFixture, OverscrollSpringsBackAndTweensAreNotFought) {
    // Pull the top of the list down: it follows less than the finger, then springs back to the top.
    press({0, 0});
    for (int i = 1; i <= 10; ++i)
        drag({0, -i * 40.0f});
    EXPECT_LT(y(), 0.0f);
    EXPECT_GT(y(), -400.0f);
    release({0, -400});
    for (int i = 0; i < 120; ++i)
        w.step(kDt);
    EXPECT_NEAR(y(), 0.0f, 0.5f);

    // A game-side write every frame (a tween to past the end) wins while it runs...
    struct Mover : Behaviour {
        Object* target = nullptr;
        int frames = 0;
        void update() override {
            if (frames-- > 0) target->setLocalPosition(target->localPosition() + Vec3(0, 100, 0));
        }
    };
    auto* m = w.create("Mover")->add<Mover>();
    m->target = content;
    m->frames = 25;
    for (int i = 0; i < 25; ++i)
        w.step(kDt);
    EXPECT_FLOAT_EQ(y(), 2500.0f);
    // ...and once it stops, the list springs back inside its range.
    for (int i = 0; i < 120; ++i)
        w.step(kDt);
    EXPECT_NEAR(y(), 2000.0f, 0.5f);
    EXPECT_EQ(clicks, 0);

    // A short tap on the item is still a click.
    content->setLocalPosition({0, 0, 0});
    w.step(kDt);
    press({0, 0});
    drag({0, 5}); // within the threshold
    release({0, 5});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scroll->velocity(), 0.0f);
}

TEST_F(UiFixture, SliderFollowsThePointerAndReportsChangesOnce) {
    Object* o = box("S", nullptr, {0, 0}, {800, 80});
    auto* s = o->add<Slider>();
    s->minValue = 0;
    s->maxValue = 10;
    std::vector<float> seen;
    s->onValueChanged.push_back([&](float v) { seen.push_back(v); });

    press({200, 0}); // 3/4 of the way
    EXPECT_FLOAT_EQ(s->value(), 7.5f);
    drag({200, 30});  // vertical motion changes nothing
    drag({-1000, 0}); // past the left end clamps
    release({-1000, 0});
    EXPECT_EQ(seen, (std::vector<float>{7.5f, 0.0f}));

    s->wholeNumbers = true;
    s->setValue(3.4f);
    s->setValue(3.2f); // rounds to the same value: no event
    s->setValueWithoutNotify(9.0f);
    EXPECT_EQ(seen, (std::vector<float>{7.5f, 0.0f, 3.0f}));
    EXPECT_FLOAT_EQ(s->value(), 9.0f);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.9f);
}

TEST_F(UiFixture, RunnerFindsAndClicksButtonsByName) {
    int home = 0, other = 0;
    Object* bar = w.create("Bar", canvas);
    button("Home", bar, {0, 0}, {100, 100}, &home);
    Button* hidden = button("Replay", nullptr, {0, 0}, {100, 100}, &other);
    hidden->object()->setActive(false);
    Button* shown = button("Replay", nullptr, {200, 0}, {100, 100}, &other);

    ASSERT_EQ(findButton(w, "Bar/Home"), w.find("Home")->get<Button>());
    EXPECT_EQ(findButton(w, "Replay"), shown);
    EXPECT_EQ(findButton(w, "Nope"), nullptr);
    EXPECT_EQ(findButton(w, "Nope/Home"), nullptr);

    std::vector<std::string> order;
    Button* h = findButton(w, "Home");
    h->onPointerDown.push_back([&] { order.push_back("down"); });
    h->onPointerUp.push_back([&] { order.push_back("up"); });
    h->onClick.push_back([&] { order.push_back("click"); });
    EXPECT_TRUE(clickButton(*h));
    EXPECT_EQ(home, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_FALSE(clickButton(*hidden));
    h->interactable = false;
    EXPECT_FALSE(clickButton(*h));
    EXPECT_EQ(home, 1);
}

TEST_F(UiFixture, OverlayBlocksTouchesBelowIt) {
    int clicks = 0;
    button("B", nullptr, {0, 0}, {200, 200}, &clicks);
    Object* overlay = createOverlay(w, "Loading", {0, 0, 0, 0.5f});
    press({0, 0});
    release({0, 0});
    EXPECT_EQ(clicks, 0);
    w.destroy(overlay);
    w.step(kDt);
    press({0, 0});
    release({0, 0});
    EXPECT_EQ(clicks, 1);
}

// A listener belongs to its owner: once the owner is gone (destroyed, or its scene unloaded) a click runs
// nothing, while the listeners of live owners still run.
TEST_F(UiFixture, ListenerOfADestroyedOwnerIsNeverRun) {
    int clicks = 0;
    Button* b = button("Shared", nullptr, {0, 0}, {200, 200}, &clicks);
    struct Counter : Behaviour {
        int* hits = nullptr;
        void hit() { ++*hits; }
    };
    int mortalHits = 0, keeperHits = 0;
    auto* mortal = w.create("Mortal")->add<Counter>();
    mortal->hits = &mortalHits;
    auto* keeper = w.create("Keeper")->add<Counter>();
    keeper->hits = &keeperHits;
    b->addListener(*mortal, &Counter::hit);
    b->addListener(*keeper, [keeper] { keeper->hit(); });
    b->click();
    EXPECT_EQ(mortalHits, 1);
    EXPECT_EQ(keeperHits, 1);

    auto* slider = box("Slider", nullptr, {0, -400}, {600, 60})->add<Slider>();
    slider->addListener(*mortal, &Counter::hit);
    slider->setValue(0.5f);
    EXPECT_EQ(mortalHits, 2);

    w.destroy(mortal->object());
    w.step(kDt);
    b->click();
    slider->setValue(0.7f);
    EXPECT_EQ(mortalHits, 2);
    EXPECT_EQ(keeperHits, 2);
    EXPECT_EQ(clicks, 2);
}
