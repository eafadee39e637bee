/*
 * Fills an empty world with one of two fixed scenes for timing: a single lit quad that covers the
 * view, or a camera, floor, spinner and grid of balls. Nothing is stepped or drawn here; the
 * caller does both with the world it passed in. Sizes, places and colours are literals, so two
 * runs build the same scene. The one thing that moves is the spinner, turned by a behaviour as the
 * world steps.
 */
#include "app/bench_scenes.h"

#include "platform/core/camera.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"

#include <cmath>
#include <glm/gtx/quaternion.hpp>

namespace fb {

namespace {

// Turns by time, not by frame count: at speed 240 a step of 1/60 s adds 4 about Y.
struct Spin : Behaviour {
    float speed = 240.0f;
    void update() override { object()->rotate(Vec3(0, speed * world().time().deltaTime, 0)); }
};

} // namespace

void buildMaterialQuadScene(World& w) {
    // The default camera looks along +Z; a quad well past the view's edges at z = 5 covers every pixel.
    Object* cam = w.create("Camera");
    cam->add<Camera>()->fieldOfView = 60.0f;
    Object* sun = w.create("Sun");
    auto* light = sun->add<Light>();
    light->intensity = 1.0f;
    light->shadows = false;
    sun->setRotation(quatFromEuler({30, 20, 0}));
    Object* quad = w.create("Quad");
    quad->setPosition({0, 0, 5});
    auto* r = quad->add<MeshRenderer>();
    // At distance 5 a 60-degree view reaches about 2.9 from its axis, and this quad reaches 10.
    r->mesh = shapes::quad({20, 20});
    r->material = makeMaterial("Quad", {0.94f, 0.92f, 0.9f, 1}, 0.5f);
    r->castShadows = false;
}

void buildComparisonScene(World& w) {
    Object* cam = w.create("Camera");
    cam->add<Camera>()->fieldOfView = 60.0f;
    cam->setPosition({0, 3, 6});
    // The negated position is the direction to the origin, so the position has to be set first.
    cam->setRotation(glm::quatLookAtLH(glm::normalize(-cam->position()), kUp));
    Object* sun = w.create("Sun");
    sun->add<Light>()->intensity = 1.0f;
    sun->setRotation(quatFromEuler({50, 150, 0}));

    Object* floor = w.create("Floor");
    auto* fr = floor->add<MeshRenderer>();
    fr->mesh = shapes::plane({14, 14});
    fr->material = makeMaterial("Floor", {0.94f, 0.92f, 0.9f, 1}, 0.2f);

    // Lying flat, turning about the vertical.
    Object* spinner = w.create("Spinner");
    spinner->setPosition({0, 0.32f, 0.8f});
    spinner->add<Spin>();
    Object* hub = w.create("Hub", spinner);
    auto* hr = hub->add<MeshRenderer>();
    hr->mesh = shapes::cylinder(0.35f, 0.25f, 250); // 1,000 triangles
    hr->material = makeMaterial("Hub", {0.25f, 0.6f, 1.0f, 1}, 0.85f);
    auto arm = shapes::sphere(0.3f, 32, 16); // 960 triangles
    auto armMat = makeMaterial("Arm", {1.0f, 0.4f, 0.5f, 1}, 0.9f);
    for (int i = 0; i < 3; ++i) {
        Object* a = w.create("Arm", spinner);
        // A third of a turn in radians: arm 1 lands at about (-0.375, 0, 0.65), local to the
        // spinner, so it is carried round.
        const float t = i * 2.0943951f;
        a->setLocalPosition({std::cos(t) * 0.75f, 0, std::sin(t) * 0.75f});
        auto* r = a->add<MeshRenderer>();
        r->mesh = arm;
        r->material = armMat;
    }

    auto ball = shapes::sphere(0.22f, 32, 16);
    auto ballMat = makeMaterial("Ball", {1.0f, 0.8f, 0.25f, 1}, 0.8f);
    for (int i = 0; i < 50; ++i) {
        Object* b = w.create("Ball");
        // Ten columns, five rows: ball 23 is column 3, row 2, at x = -0.9, z = -2.0. The height
        // equals the radius, so the balls touch y = 0.
        b->setPosition({-2.7f + (i % 10) * 0.6f, 0.22f, -0.6f - (i / 10) * 0.7f});
        auto* r = b->add<MeshRenderer>();
        r->mesh = ball;
        r->material = ballMat;
    }
}

} // namespace fb
