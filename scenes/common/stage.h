// What every toy scene starts with: the main camera and its lights, and sounds on scene objects.
//
//   stage(w, {.camera = {0, 0, -20}, .fov = 42, .background = palette::lavenderWash});
//   AudioSource* pop = soundChild(w, board, "PopSound", Clips::get("pop/soft/2"), 0.8f);
#pragma once
#include "platform/audio/clip.h"
#include "platform/core/world.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"

#include <string>

namespace fb {

class AudioSource;

// [SECTION] camera and lights
// How the scene is lit: a warm key light with soft shadows and a cool or rosy fill.
enum class LightRig {
    Front,     // key from above left of the camera, a point fill near it: toys facing the player
    Standing,  // two directional lights for a board standing up in front of the camera
    LyingDown, // two directional lights for a board lying on a table under a camera looking down
    Key,       // the key light alone, for menus drawn mostly by the interface
};

struct StageDef {
    Vec3 camera{0.0f, 0.0f, -10.0f}; // the camera's place; it looks along +z when cameraEuler is zero
    Vec3 cameraEuler{0.0f};
    float fov = 60.0f; // vertical, degrees
    Color background{0.93f, 0.95f, 1.0f, 1.0f};
    LightRig rig = LightRig::Front;
    float keyIntensity = 1.05f;
    Vec3 keyEuler{40.0f, -30.0f, 0.0f}; // Front only
    // Front only: the fill's place relative to the camera, its strength and reach.
    Vec3 fillOffset{-4.0f, 3.0f, 4.0f};
    float fillIntensity = 0.55f;
    float fillRange = 30.0f;
};

// Creates "Main Camera" (tagged "MainCamera") and the rig's lights; returns the camera object.
Object* stage(World& w, const StageDef& def);

// [SECTION] parts
// A child of `parent` (a root when null) drawn with `mesh` in `material`, placed in the parent's frame.
Object* meshPart(World& w, std::string name, Object* parent, MeshRef mesh, MaterialRef material,
                 Vec3 pos = Vec3(0.0f), Vec3 euler = Vec3(0.0f), Vec3 scale = Vec3(1.0f));

// [SECTION] sounds
// A sound source on `o` itself.
AudioSource* sound(Object* o, ClipRef clip, float volume = 1.0f, bool loop = false);
// A sound source on a new child of `parent` named `name` (several sounds for one piece).
AudioSource* soundChild(World& w, Object* parent, const std::string& name, ClipRef clip, float volume = 1.0f);
// The same with a clip of the sound library by name ("pop/soft/3").
AudioSource* soundChild(World& w, Object* parent, const std::string& name, const char* clip,
                        float volume = 1.0f);

} // namespace fb
