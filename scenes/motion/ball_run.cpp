// The ball run: a wooden track on a pegboard. Every tap sends one more ball rolling down it in the next of
// six colours; each drops into the box at the end, whose hole removes it.
#include "interaction/lifecycle.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/motion/ball_parts.h"
#include "sounds/sounds.h"
#include "toys/motion/ball_dispensers.h"

#include <cmath>
#include <string>

namespace fb {

using namespace balls;

namespace {

constexpr float kBallRadius = 0.3f;
constexpr Vec3 kStart{-2.3f, 3.4f, 0.0f};
constexpr Vec3 kEnd{2.35f, -0.07f, 0.0f}; // down the slope of the ball's turn, 5.8 along it

// Turns the ball as it moves, so it is seen to roll on the rail below it.
class RollOnRail : public Behaviour {
  protected:
    void start() override { last_ = object()->position(); }
    void update() override {
        const Vec3 now = object()->position();
        const Vec3 d = now - last_;
        last_ = now;
        const float dist = glm::length(d);
        if (dist < 1e-5f) return;
        const Vec3 axis = glm::normalize(glm::cross(Vec3(0.0f, 1.0f, 0.0f), d));
        object()->rotateAround(axis, dist / kBallRadius / kDeg2Rad, Space::World);
    }

  private:
    Vec3 last_{0.0f};
};

Prefab runBall(MeshRef mesh, MeshRef band, MaterialRef look, MaterialRef bandLook) {
    return [=](Object& root) {
        root.name = "RunBall";
        auto* r = root.add<SkinnedMeshRenderer>();
        r->mesh = mesh;
        r->material = look;
        meshPart(root.world(), "Band", &root, band, bandLook, Vec3(0.0f), {90.0f, 0.0f, 0.0f});
        root.add<SphereCollider>()->radius = kBallRadius;
        AudioSourceDef roll;
        roll.clip = sounds::marbleRoll();
        roll.volume = 0.55f;
        roll.playOnAwake = true;
        root.add<AudioSource>(roll);
        root.add<RollOnRail>();
    };
}

} // namespace

void buildBallRun(World& w) {
    stage(w, {.camera = {0.0f, 1.4f, -15.5f},
              .fov = 42.0f,
              .background = palette::mintWash,
              .keyEuler = {40.0f, -35.0f, 0.0f},
              .fillOffset = {-3.0f, 3.0f, 5.0f}});

    // The pegboard the track hangs on, and its frame.
    MaterialRef pine = wood("Pine", {1.0f, 0.88f, 0.7f, 1.0f}, 0.3f, {2.0f, 3.0f});
    MaterialRef beech = wood("Beech", {0.93f, 0.68f, 0.45f, 1.0f}, 0.5f, {1.0f, 4.0f});
    meshPart(w, "Board", nullptr, shapes::roundedBox({7.2f, 11.0f, 0.3f}, 0.12f), pine, {0.0f, 1.2f, 0.75f});
    MaterialRef peg = makeMaterial("Peg Hole", {0.55f, 0.4f, 0.28f, 1.0f}, 0.2f);
    MeshRef hole = shapes::disc(0.06f, 12);
    for (int gy = 0; gy < 10; ++gy)
        for (int gx = 0; gx < 6; ++gx)
            meshPart(w, "Peg", nullptr, hole, peg,
                     {-2.9f + 1.16f * static_cast<float>(gx), -3.4f + static_cast<float>(gy), 0.59f},
                     {-90.0f, 0.0f, 0.0f});

    Object* run = w.create("BallRun");
    auto* toy = run->add<ballScript>();
    toy->startPos = kStart;
    toy->pos = kEnd;

    // The track: a rail under the ball's path with a lip at the front and back, and a start tower.
    const Vec3 along = kEnd - kStart;
    const float len = glm::length(along);
    const float slope = std::atan2(along.y, along.x) / kDeg2Rad;
    const Vec3 mid = 0.5f * (kStart + kEnd) + Vec3(0.0f, -kBallRadius - 0.08f, 0.0f);
    Object* track = w.create("Track");
    track->setPosition(mid);
    track->setLocalEulerAngles({0.0f, 0.0f, slope});
    meshPart(w, "Rail", track, shapes::roundedBox({len + 1.0f, 0.16f, 0.9f}, 0.05f), beech);
    meshPart(w, "FrontLip", track, shapes::roundedBox({len + 1.0f, 0.3f, 0.08f}, 0.03f), beech,
             {0.0f, 0.12f, -0.45f});
    meshPart(w, "BackLip", track, shapes::roundedBox({len + 1.0f, 0.5f, 0.08f}, 0.03f), beech,
             {0.0f, 0.2f, 0.45f});
    meshPart(w, "Tower", nullptr, shapes::roundedBox({1.1f, 1.6f, 1.0f}, 0.1f), beech,
             kStart + Vec3(-0.45f, 0.2f, 0.0f));
    meshPart(w, "Chute", nullptr, shapes::cylinder(0.4f, 1.2f, 28), candy("Chute", palette::yellow),
             kStart + Vec3(-0.35f, 1.5f, 0.0f));

    // The box at the end; the ball drops into its hole and is removed there.
    meshPart(w, "Box", nullptr, shapes::roundedBox({1.6f, 1.2f, 1.2f}, 0.1f), beech,
             kEnd + Vec3(0.55f, -1.1f, 0.0f));
    meshPart(w, "Hole", nullptr, shapes::disc(0.45f, 28), makeMaterial("Hole", palette::charcoal, 0.1f),
             kEnd + Vec3(0.55f, -0.49f, 0.0f));
    Object* drop = w.create("Drop");
    drop->setPosition(kEnd + Vec3(0.05f, 0.0f, 0.0f));
    auto* zone = drop->add<BoxCollider>();
    zone->isTrigger = true;
    zone->size = {0.3f, 1.0f, 1.0f};
    drop->add<destroyObj2>();

    // Six colours of glossy marble, each with a white band so its roll is seen.
    MeshRef ballMesh = shapes::sphere(kBallRadius, 28, 14);
    MeshRef band = shapes::torus(kBallRadius * 0.985f, 0.03f, 40, 8);
    MaterialRef bandLook = makeMaterial("Band", palette::paper, 0.9f);
    for (int i = 0; i < 6; ++i)
        toy->myMat.push_back(candy("Marble " + std::to_string(i), ballColor(i)));
    toy->ball = runBall(ballMesh, band, toy->myMat.front(), bandLook);

    addToyBar(w);
}

} // namespace fb
