/*
 * Turns a gear with the finger by angles round its centre on screen. A press stores that centre
 * and the gap between gear and finger; while held, the other gears are set from the same two
 * values, and a proxy object carries the sound.
 */
#include "toys/kit/gears.h"

#include "interaction/rotation.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"

#include <cmath>

namespace fb {

void gearScript::start() {
    if (!myCam) myCam = world().mainCamera();
}

void gearScript::update() {
    Camera* cam = myCam.get();
    if (!cam) return;
    Input& in = world().input();
    const Vec2 p = in.pointerPosition();
    if (in.pointerDown()) {
        screenPos = cam->worldToScreen(object()->position());
        const Vec3 r = object()->right();
        // Keeping the gap stops the gear jumping to the finger: at 30 degrees and pressed at 50
        // the offset is -20, so a finger at 60 turns it to 40.
        angleOffset = (std::atan2(r.y, r.x) - std::atan2(p.y - screenPos.y, p.x - screenPos.x)) * kRad2Deg;
    }
    if (in.pointerHeld()) {
        const float a = std::atan2(p.y - screenPos.y, p.x - screenPos.x) * kRad2Deg;
        object()->setEulerAngles({0.0f, 0.0f, a + angleOffset});
        if (Object* g = obj3.get()) g->setEulerAngles({0.0f, 0.0f, a + angleOffset});
        if (Object* g = obj2.get()) g->setEulerAngles({0.0f, 0.0f, angleOffset - a});
        if (Object* g = obj4.get()) g->setEulerAngles({0.0f, 0.0f, angleOffset - a});
        if (Object* m = moveObj.get()) {
            m->setLocalPosition({p.x - screenPos.x, p.y - screenPos.y, -screenPos.z});
            // The mark is set again at once: the sound restarts whenever it ends while the pointer is held.
            if (m->hasChanged) {
                playUnlessPlaying(m->get<AudioSource>());
                m->hasChanged = true;
            }
        }
    }
    if (in.pointerUp())
        if (Object* m = moveObj.get()) stop(m->get<AudioSource>());
}

} // namespace fb
