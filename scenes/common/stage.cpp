/*
 * Builds what a scene places in its world: a camera with one or two lights, mesh objects, and
 * sound sources. stage() makes the camera before the lights and returns it for each rig, so a
 * caller can keep it for later moves. Both soundChild() forms end in sound(); the one given a clip
 * name resolves it through Clips::get first.
 */
#include "scenes/common/stage.h"

#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/render/components.h"

namespace fb {

Object* stage(World& w, const StageDef& def) {
    Object* cam = w.create("Main Camera");
    cam->tag = "MainCamera";
    cam->setPosition(def.camera);
    cam->setLocalEulerAngles(def.cameraEuler);
    auto* c = cam->add<Camera>();
    c->fieldOfView = def.fov;
    c->background = def.background;

    Object* key = w.create("Key Light");
    auto* k = key->add<Light>();
    k->intensity = def.keyIntensity;
    // The Key rig is turned by keyEuler just as Front is, and returns before a fill light is
    // created.
    if (def.rig == LightRig::Key) {
        key->setLocalEulerAngles(def.keyEuler);
        return cam;
    }
    if (def.rig == LightRig::Key) {
        key->setLocalEulerAngles(def.keyEuler);
        return cam;
    }
    Object* fill = w.create("Fill Light");
    auto* f = fill->add<Light>();
    switch (def.rig) {
    case LightRig::Key:
        break;
    case LightRig::Front:
        key->setLocalEulerAngles(def.keyEuler);
        // The offset is added in world axes and does not turn with cameraEuler: the default camera
        // (0, 0, -10) and offset (-4, 3, 4) put the fill at (-4, 3, -6).
        fill->setPosition(def.camera + def.fillOffset);
        f->type = Light::Type::Point;
        f->intensity = def.fillIntensity;
        f->range = def.fillRange;
        f->color = {1.0f, 0.93f, 0.98f, 1.0f};
        break;
    case LightRig::Standing:
    // Of def's light numbers only keyIntensity counts for the two board rigs; angles, colours and
    // fill strength are fixed below.
    case LightRig::LyingDown:
        // Shining down and to the right, away from the player for a standing board, towards them for a lying
        // one; the fill is cool and casts nothing, so there is one shadow.
        key->setLocalEulerAngles(def.rig == LightRig::LyingDown ? Vec3(58.0f, 150.0f, 0.0f)
                                                                : Vec3(52.0f, 30.0f, 0.0f));
        k->color = {1.0f, 0.97f, 0.92f, 1.0f};
        fill->setLocalEulerAngles({20.0f, -140.0f, 0.0f});
        f->color = {0.80f, 0.86f, 1.0f, 1.0f};
        f->intensity = 0.35f;
        f->shadows = false;
        break;
    }
    return cam;
}

Object* meshPart(World& w, std::string name, Object* parent, MeshRef mesh, MaterialRef material, Vec3 pos,
                 Vec3 euler, Vec3 scale) {
    Object* o = w.create(std::move(name), parent);
    o->setLocalPosition(pos);
    o->setLocalEulerAngles(euler);
    o->setLocalScale(scale);
    auto* r = o->add<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
    return o;
}

AudioSource* sound(Object* o, ClipRef clip, float volume, bool loop) {
    AudioSourceDef def;
    def.clip = std::move(clip);
    def.volume = volume;
    def.loop = loop;
    return o->add<AudioSource>(def);
}

// Leaves loop at its default of false; for a looping sound, call sound() on a child made with
// create().
AudioSource* soundChild(World& w, Object* parent, const std::string& name, ClipRef clip, float volume) {
    return sound(w.create(name, parent), std::move(clip), volume);
}

AudioSource* soundChild(World& w, Object* parent, const std::string& name, const char* clip, float volume) {
    return soundChild(w, parent, name, Clips::get(clip), volume);
}

} // namespace fb
