// The rotation and spring toys of the interaction kit, each a scene of its own:
//   "FidgetRings"  rings, a pipe and a cube ring turned by dragging on them
//   "TorqueRings"  stacked rings spun by torque from arrow buttons
//   "ColorRings"   colour rings that drag each other along when one is spun
//   "RollerToy"    massage rollers whose hum rises with their speed
//   "GearTrain"    four meshed gears that follow the finger around the driver
//   "ChakiDial"    a ratchet dial with a continuous haptic, and a notched click wheel
//   "SpringLever"  a spring squashed by its cap, and a spring-back lever
#pragma once

namespace fb {
// Adds every scene above to the build list; scenes already there are left alone.
void registerInteractionScenes();
} // namespace fb
