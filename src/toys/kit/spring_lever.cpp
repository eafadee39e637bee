/*
 * Confines a dragged lever to a box and turns the travel of a dragged cap into spring deformation.
 * Both toys work through the press, drag and release hooks of DragCycle, correcting the object's
 * position after it has been moved.
 */
#include "toys/kit/spring_lever.h"

#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/render/components.h"
#include "shell/feedback.h"

namespace fb {

// Leaving the box on any side sends x to Gx, even past Lx, while y is clamped to the nearer bound.
// With x from 0 to 2 and y from -1 to 3, (1, 4) becomes (0, 3) and (3, 1) becomes (0, 1).
Vec3 leverBox(Vec3 p, float Gx, float Lx, float Gy, float Ly) {
    if (p.x < Gx || p.x > Lx) p.x = Gx;
    if (p.y < Gy) p.x = Gx;
    if (p.y > Ly) p.x = Gx;
    if (p.y >= Ly) {
        p.x = Gx;
        p.y = Ly;
    }
    if (p.y <= Gy) {
        p.x = Gx;
        p.y = Gy;
    }
    return p;
}

void drag_f1::pressed() {
    // A bounce still running would pull the lever away from the finger.
    bounce_.kill();
    object()->setLocalPosition(old_pos);
}

void drag_f1::released() {
    // Just y is animated. The handle is kept so that the next press can stop the bounce.
    if (targetIsMine()) bounce_ = tweens(world()).moveLocalY(target, old_pos.y, 0.4f).ease(Ease::OutBounce);
}

void drag_f1::dragged() {
    object()->setLocalPosition(leverBox(object()->localPosition(), Gx, Lx, Gy, Ly));
}

void springDistance::start() {
    DragCycle::start();
    travel = DragTravel(kTop);
    dist = 0.0f;
}

void springDistance::dragged() {
    Object& cube = *object();
    if (cube.name == rails::spring.name) {
        // The rail comes first so that the travel is measured from the corrected position. A
        // travel of 2.5 gives a weight of 40.
        applyRail(cube, rails::spring.rules);
        const float totalDistance = travel.add(cube.position());
        dist = totalDistance * 16.0f;
        if (Object* spring = world().find("spring new"))
            if (auto* mesh = spring->get<SkinnedMeshRenderer>()) mesh->setBlendShapeWeight(0, dist);
        if (Object* m = moveObj.get()) m->setLocalPosition({totalDistance, 0.0f, 0.0f});
        feedback(world()).light();
    }
    if (Object* m = moveObj.get(); m && m->hasChanged) {
        if (auto* sound = cube.get<AudioSource>(); sound && !sound->isPlaying()) sound->play();
        // Cleared by hand, so the sound needs a fresh movement of the bead before it can start
        // again.
        m->hasChanged = false;
    }
}

} // namespace fb
