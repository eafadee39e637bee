// Line trails: points past the minimum distance, dropped after their lifetime, forgotten when hidden.
#include "platform/core/world.h"
#include "platform/render/trail.h"

#include <gtest/gtest.h>

using namespace fb;

namespace {

// Frames of 0.1 s against a 0.5 s lifetime, a 0.1 spacing and room for four points keep the
// expected counts small enough to work out by hand.
struct TrailWorld {
    World w;
    Object* o;
    TrailRenderer* t;
    TrailWorld() {
        w.setFixedFrameTime(0.1f);
        o = w.create("Nib");
        t = o->add<TrailRenderer>();
        t->time = 0.5f;
        t->minVertexDistance = 0.1f;
        t->maxPoints = 4;
    }
    // Moves first and steps second, so the frame sees the new position.
    void stepTo(Vec3 p) {
        o->setPosition(p);
        w.step();
    }
};

} // namespace

TEST(TrailRenderer, AddsPointsPastTheMinimumDistanceOnly) {
    TrailWorld tw;
    tw.stepTo({0, 0, 0});
    tw.stepTo({0.05f, 0, 0}); // too close
    EXPECT_EQ(tw.t->pointCount(), 1);
    tw.stepTo({0.2f, 0, 0});
    EXPECT_EQ(tw.t->pointCount(), 2);
    EXPECT_EQ(tw.t->point(1).position, Vec3(0.2f, 0, 0));
}

TEST(TrailRenderer, DropsPointsAfterTheirLifetimeAndTheOldestWhenFull) {
    TrailWorld tw;
    // Positions run from 0 to 1.0. The point at 0.2 is only 0.4 s old at the end, so capacity, not
    // age, is what drops it and leaves 0.4 as the oldest.
    for (int i = 0; i < 6; ++i)
        tw.stepTo({0.2f * i, 0, 0});
    EXPECT_EQ(tw.t->pointCount(), 4) << "a full ring drops its oldest";
    EXPECT_EQ(tw.t->point(0).position.x, 0.2f * 2);
    // Seven frames make 0.7 s, longer than the lifetime, yet one point must remain at the resting
    // place.
    for (int i = 0; i < 7; ++i)
        tw.stepTo({1.0f, 0, 0}); // resting: no new points, the old ones age out
    EXPECT_EQ(tw.t->pointCount(), 1);
    EXPECT_EQ(tw.t->point(0).position.x, 1.0f);
}

TEST(TrailRenderer, HidingForgetsEveryPoint) {
    TrailWorld tw;
    tw.stepTo({0, 0, 0});
    tw.stepTo({1, 0, 0});
    ASSERT_EQ(tw.t->pointCount(), 2);
    // The count is read with no step between, so hiding has to clear the points at once.
    tw.o->setActive(false);
    EXPECT_EQ(tw.t->pointCount(), 0);
    tw.o->setActive(true);
    tw.stepTo({2, 0, 0});
    EXPECT_EQ(tw.t->pointCount(), 1) << "starts afresh where it is";
}

TEST(TrailRenderer, WidthAndColourFollowAge) {
    TrailWorld tw;
    tw.t->startWidth = 0.2f;
    tw.t->endWidth = 0.0f;
    tw.t->startColor = {1, 0, 0, 1};
    tw.t->endColor = {1, 0, 0, 0};
    // Arguments are ages in seconds, not fractions: 0.25 of the 0.5 s lifetime is half-way, giving
    // half of 0.2.
    EXPECT_FLOAT_EQ(tw.t->widthAt(0.25f), 0.1f);
    EXPECT_FLOAT_EQ(tw.t->colorAt(0.5f).w, 0.0f);
    EXPECT_FLOAT_EQ(tw.t->colorAt(0.0f).w, 1.0f);
}
