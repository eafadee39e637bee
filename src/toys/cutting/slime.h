// Slime and the squishy mesh: a soft object that dents where the finger presses and springs back when let
// go, a squelch while it is pressed, and buttons that change the slime's colour.
//
// [SECTION] MeshDeformer: a mass-spring per vertex of the object's own mesh instance
// [SECTION] MeshDeformerInput: a held press becomes a force on the mesh under the finger
// [SECTION] the slime behaviours: slimeScript (squelch on any press), slimeSelection and slimeSelection2
//           (squelch on a press on the slime)
#pragma once
#include "platform/core/behaviour.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"

#include <memory>
#include <vector>

namespace fb {

class AudioSource;

// [SECTION] MeshDeformer
class MeshDeformer : public Behaviour {
  public:
    // The longest step the springs take at once: a longer frame is split into equal steps no longer than
    // this (an explicit step much past 0.2 s would amplify instead of settle).
    static constexpr float kMaxStep = 1.0f / 30.0f;

    float springForce = 20.0f;
    float damping = 5.0f;

    // Pushes every vertex away from a world point.
    void AddDeformingForce(Vec3 point, float force);
    // `point` in the object's local space; adds to vertex i's velocity for this frame.
    void AddForceToVertex(int i, Vec3 point, float force);
    // Integrates vertex i over `dt`.
    void UpdateVertex(int i, float dt);

    const std::shared_ptr<Mesh>& mesh() const { return deformingMesh; }
    const std::vector<Vec3>& displaced() const { return displacedVertices; }
    const std::vector<Vec3>& velocities() const { return vertexVelocities; }
    const std::vector<Vec3>& original() const { return originalVertices; }

  protected:
    void start() override;
    // After every update of the frame, so a press that pushed the vertices moves them in its own frame.
    void lateUpdate() override;

  private:
    std::shared_ptr<Mesh> deformingMesh;
    std::vector<Vec3> originalVertices;
    std::vector<Vec3> displacedVertices;
    std::vector<Vec3> vertexVelocities;
    float uniformScale = 1.0f;
    bool moving_ = false; // a vertex is off its rest or moving: the mesh needs writing
};

// [SECTION] MeshDeformerInput
class MeshDeformerInput : public Behaviour {
  public:
    float force = 10.0f;
    float forceOffset = 0.1f; // in front of the surface, along its normal

    void HandleInput();

  protected:
    void update() override;
};

// [SECTION] the slime behaviours
class SlimeBase : public Behaviour {
  public:
    Ref<AudioSource> slimeS;
    Ref<Object> slime;
    std::vector<MaterialRef> slimeMat;

    // 1-based, from the colour buttons; a number outside the list changes nothing.
    void selectSlime(int slimeVal);
};

// The squelch plays while the finger is down anywhere.
class slimeScript : public SlimeBase {
  protected:
    void update() override;
};

// The squelch starts from the beginning when a press lands on the object named "slime".
class slimeSelection : public SlimeBase {
  protected:
    void update() override;
};

class slimeSelection2 : public slimeSelection {};

} // namespace fb
