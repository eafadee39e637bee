// The spinner models of the spinner scene: meshes, materials, colliders and bodies.
#pragma once
#include "platform/core/world.h"

namespace fb::spinner {

// Every model lies flat in the XZ plane at the origin and turns about the world up axis only.
struct ModelTuning {
    float mass = 0.3f;
    float angularDrag = 0.12f; // coasting before grease
    float maxAngularVelocity = 50.0f;
    float speedCoef = 1.0f;
};

// Each returns the model's root; the root carries the Rigidbody and the SpinnerControl.
Object* buildClassicSpinner(World& w, const ModelTuning& t);
Object* buildTriBarSpinner(World& w, const ModelTuning& t);
Object* buildDiscSpinner(World& w, const ModelTuning& t);
// Two layers on one axle: the front carries the SpinnerControl, the back layer is the body named
// "backFidget" that a leftward flick turns against the front. Returns the group holding both.
Object* buildDualSpinner(World& w, const ModelTuning& front, const ModelTuning& back);

} // namespace fb::spinner
