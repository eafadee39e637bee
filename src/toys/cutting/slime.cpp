/*
 * Dents a mesh with one damped spring per vertex and plays a squelch for the press. A held pointer
 * becomes a point just off the surface, which adds velocity to the vertices; lateUpdate then
 * integrates them, writes the positions to the mesh and goes idle once they have all settled.
 * Vertices are kept in local space while forces and velocities are in world scale, so uniformScale
 * converts on the way in and out. The sound and colour behaviours work independently of the
 * deformer.
 */
#include "toys/cutting/slime.h"

#include "platform/audio/audio.h"
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

namespace fb {

// ---------------------------------------------------------------------------------------------------
// MeshDeformer

void MeshDeformer::start() {
    // Without a mesh the vertex lists stay empty, so a force finds nothing to push and lateUpdate
    // returns at once.
    auto* r = object()->get<MeshRenderer>();
    if (!r || !r->mesh) return;
    // An instance of its own: other objects sharing the mesh keep their shape.
    deformingMesh = std::make_shared<Mesh>(*r->mesh);
    r->mesh = deformingMesh;
    originalVertices = deformingMesh->positions;
    displacedVertices = originalVertices;
    vertexVelocities.assign(originalVertices.size(), Vec3(0.0f));
    // Only x is read, so the object is expected to have the same scale on all three axes.
    uniformScale = object()->localScale().x;
}

void MeshDeformer::AddDeformingForce(Vec3 point, float force) {
    const Vec3 local = object()->inverseTransformPoint(point);
    for (int i = 0; i < static_cast<int>(displacedVertices.size()); ++i)
        AddForceToVertex(i, local, force);
}

void MeshDeformer::AddForceToVertex(int i, Vec3 point, float force) {
    if (i < 0 || i >= static_cast<int>(displacedVertices.size())) return;
    const Vec3 d = (displacedVertices[static_cast<size_t>(i)] - point) * uniformScale;
    const float len2 = glm::dot(d, d);
    // The push fades with the square of the distance: a force of 10 gives 5 at distance 1 and 1 at
    // distance 3. Adding 1 below the line keeps it finite close to the point.
    const float a = force / (1.0f + len2);
    // A vertex at the point itself has no direction to go.
    if (len2 <= 1e-10f) return;
    vertexVelocities[static_cast<size_t>(i)] += d / std::sqrt(len2) * a * world().time().deltaTime;
    moving_ = true;
}

void MeshDeformer::UpdateVertex(int i, float dt) {
    const size_t k = static_cast<size_t>(i);
    Vec3 v = vertexVelocities[k];
    const Vec3 s = (displacedVertices[k] - originalVertices[k]) * uniformScale;
    v -= s * springForce * dt;
    v *= 1.0f - damping * dt;
    vertexVelocities[k] = v;
    // Uses the velocity just updated, divided by the scale to return to local units. At scale 1,
    // an offset of 0.1 from standstill over 1/30 s gets velocity -0.0667, damped to -0.0556, and
    // moves back by about 0.0019.
    displacedVertices[k] += v * (dt / uniformScale);
}

void MeshDeformer::lateUpdate() {
    if (!deformingMesh) return;
    uniformScale = object()->localScale().x;
    if (!moving_) return; // at rest the springs hold exactly still: nothing to integrate or upload
    const float dt = world().time().deltaTime;
    // A frame of 0.05 s gives 1.5, so two steps of 0.025 s. The small subtraction stops rounding
    // from splitting a frame of exactly 1/30 s, and the minimum of 1 avoids dividing by zero when
    // no time has passed.
    const int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxStep - 1e-4f)));
    const float h = dt / static_cast<float>(steps);
    const int n = static_cast<int>(displacedVertices.size());
    for (int s = 0; s < steps; ++s)
        for (int i = 0; i < n; ++i)
            UpdateVertex(i, h);
    std::copy(displacedVertices.begin(), displacedVertices.end(), deformingMesh->positions.begin());
    deformingMesh->markVerticesModified(true);
    // Settled back to rest: stop working until the next press.
    bool still = true;
    // Both offset and speed must be tiny, since a vertex swinging through its rest position has no
    // offset but is still moving. The first one that fails ends the search.
    for (int i = 0; i < n && still; ++i) {
        const Vec3 off = displacedVertices[static_cast<size_t>(i)] - originalVertices[static_cast<size_t>(i)];
        still = glm::dot(off, off) < 1e-12f && glm::dot(vertexVelocities[static_cast<size_t>(i)],
                                                        vertexVelocities[static_cast<size_t>(i)]) < 1e-12f;
    }
    if (still) {
        // Snapping to the exact rest shape keeps tiny leftovers from building up over many
        // presses.
        displacedVertices = originalVertices;
        std::fill(vertexVelocities.begin(), vertexVelocities.end(), Vec3(0.0f));
        std::copy(originalVertices.begin(), originalVertices.end(), deformingMesh->positions.begin());
        deformingMesh->markVerticesModified(true);
        moving_ = false;
    }
}

// ---------------------------------------------------------------------------------------------------
// MeshDeformerInput

void MeshDeformerInput::update() {
    if (world().input().pointerHeld()) HandleInput();
}

void MeshDeformerInput::HandleInput() {
    const auto hit = world().pick(world().input().pointerPosition());
    if (!hit || !hit->object) return;
    if (auto* deformer = hit->object->get<MeshDeformer>()) {
        // Lifting the point off the surface gives the push an inward direction; from a point on
        // the surface itself, nearby vertices would mostly spread sideways.
        const Vec3 point = hit->point + hit->normal * forceOffset;
        deformer->AddDeformingForce(point, force);
    }
}

// ---------------------------------------------------------------------------------------------------
// slimes

void SlimeBase::selectSlime(int slimeVal) {
    if (slimeVal < 1 || slimeVal > static_cast<int>(slimeMat.size())) return;
    if (Object* o = slime.get())
        if (auto* r = o->get<MeshRenderer>()) r->material = slimeMat[static_cast<size_t>(slimeVal - 1)];
}

void slimeScript::update() {
    const Input& in = world().input();
    AudioSource* s = slimeS.get();
    if (!s) return;
    // Asked on every held frame, so a clip that ends during a long press starts over.
    if (in.pointerHeld() && !s->isPlaying()) s->play();
    if (in.pointerUp()) s->stop();
}

void slimeSelection::update() {
    const Input& in = world().input();
    AudioSource* s = slimeS.get();
    if (in.pointerDown()) {
        const auto hit = world().pick(in.pointerPosition(), 100.0f);
        if (hit && hit->object && hit->object->name == "slime" && s) s->play();
    }
    // Stops on any release, wherever the pointer is by then.
    if (in.pointerUp() && s) s->stop();
}

} // namespace fb
