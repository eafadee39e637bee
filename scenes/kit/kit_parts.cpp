/*
 * Assembles toy parts in layers: mesh builders produce geometry, look() gives an object a renderer
 * and its own material, and part() creates a placed child that goes through look(). The gear and
 * knob are modelled lying flat around y, then turned in their vertices to face the camera, so the
 * object's own rotation stays free for play. The arrow panel works apart from these, turning
 * button presses into calls on a TorqueRing.
 */
#include "scenes/kit/kit_parts.h"

#include "interaction/rotation.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "scenes/common/ui_kit.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace fb::kit {

MeshRenderer* look(Object* o, MeshRef mesh, Color color, float gloss, float metallic) {
    auto* r = o->add<MeshRenderer>();
    r->mesh = std::move(mesh);
    // The material takes the object's name and is made per call, so tinting one part later leaves
    // the others alone.
    r->material = makeMaterial(o->name, color, gloss);
    r->material->metallic = metallic;
    return r;
}

Object* part(World& w, std::string name, Object* parent, MeshRef mesh, Color color, Vec3 pos, Vec3 euler,
             float gloss) {
    Object* o = w.create(std::move(name), parent);
    // Position and angles are relative to the parent, so a part added to a turning toy turns with
    // it.
    o->setLocalPosition(pos);
    o->setLocalEulerAngles(euler);
    look(o, std::move(mesh), color, gloss);
    return o;
}

Rigidbody* spinningBody(Object* o, float mass, float angularDrag) {
    auto* rb = o->add<Rigidbody>();
    rb->mass = mass;
    rb->useGravity = false;
    rb->angularDrag = angularDrag;
    rb->freezePosition = glm::bvec3(true);
    return rb;
}

Mat4 placed(Vec3 pos, Vec3 eulerDegrees, Vec3 scale) {
    // Applied right to left: scale, then turn, then move, so the offset is neither scaled nor
    // rotated.
    return glm::translate(Mat4(1.0f), pos) * glm::mat4_cast(quatFromEuler(eulerDegrees)) *
           glm::scale(Mat4(1.0f), scale);
}

Object* arrowButtons(World& w, const Component& owner, const char* leftIcon, const char* rightIcon,
                     std::function<void()> onLeft, std::function<void()> onRight) {
    using namespace shellui;
    Object* root = w.create("Directions");
    root->add<Canvas>()->sortingOrder = 5;
    Object* row = element(w, "Arrows", root, {0.5f, 0.0f}, {0.0f, 140.0f}, {700.0f, 220.0f}, {0.5f, 0.0f});
    auto arrow = [&](const char* name, float x, const char* icon, Color face, std::function<void()> fn) {
        Object* b = element(w, name, row, {0.5f, 0.5f}, {x, 0.0f}, {200.0f, 200.0f});
        image(b, face, "circle", true);
        button(b, owner, std::move(fn));
        Object* glyph = element(w, "Icon", b, {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 120.0f});
        // The icon covers the middle of the button and must let touches through to it.
        image(glyph, palette::white, icon)->raycastTarget = false;
    };
    arrow("Left", -200.0f, leftIcon, palette::lilac, std::move(onLeft));
    arrow("Right", 200.0f, rightIcon, palette::coral, std::move(onRight));
    return root;
}

void torqueArrows(World& w, TorqueRing* rings, const char* leftIcon, const char* rightIcon) {
    // Both callbacks hold a raw pointer to the rings, so the rings are also passed as the owner
    // that bounds the buttons' life.
    Object* arrows = arrowButtons(
        w, *rings, leftIcon, rightIcon, [rings] { rings->SubractRotation(); },
        [rings] { rings->AddRotation(); });
    arrows->setActive(false);
    rings->directions = arrows;
}

void addNubs(World& w, Object* ring, float radius, int count, Color color, float y) {
    for (int i = 0; i < count; ++i) {
        // Dividing by count leaves no doubled nub at the full turn: 6 nubs sit at 0, 60, up to 300
        // degrees.
        const float a = 2.0f * 3.14159265f * float(i) / float(count);
        part(w, "Nub", ring, shapes::sphere(0.2f, 16, 8), color,
             {radius * std::cos(a), y, radius * std::sin(a)});
    }
}

MeshRef gearMesh(float radius, int teeth, float thickness) {
    // A copy, so the teeth are appended to this gear's mesh and not to the cylinder returned by
    // shapes.
    Mesh body = *shapes::cylinder(radius, thickness, 64);
    const float toothH = 0.24f;
    for (int i = 0; i < teeth; ++i) {
        const float a = 360.0f * float(i) / float(teeth);
        const Mesh tooth = *shapes::roundedBox({toothH * 1.6f, thickness, 0.26f}, 0.05f, 1);
        // The tooth moves out to the rim first and is then swung round the axle. With radius 0.95
        // it spans about 0.87 to 1.25, so its root is buried in the disc.
        body.append(tooth, glm::rotate(Mat4(1.0f), glm::radians(a), Vec3(0, 1, 0)) *
                               glm::translate(Mat4(1.0f), {radius + toothH * 0.45f, 0.0f, 0.0f}));
    }
    body.append(*shapes::cylinder(radius * 0.28f, thickness * 1.5f, 32));
    auto m = std::make_shared<Mesh>();
    // Tips the y axis onto z, with the old top face towards the camera at negative z.
    m->append(body, placed({}, {-90.0f, 0.0f, 0.0f}));
    m->markModified();
    return m;
}

MeshRef knobMesh(float radius, float depth, int ridges) {
    Mesh body = *shapes::cylinder(radius, depth, 64);
    for (int i = 0; i < ridges; ++i) {
        const float a = 360.0f * float(i) / float(ridges);
        // Centred on the rim, so half of the 0.16 width stands out as grip; 0.9 of the depth keeps
        // the ends short of the faces.
        body.append(*shapes::roundedBox({0.16f, depth * 0.9f, 0.12f}, 0.04f, 1),
                    glm::rotate(Mat4(1.0f), glm::radians(a), Vec3(0, 1, 0)) *
                        glm::translate(Mat4(1.0f), {radius, 0.0f, 0.0f}));
    }
    auto m = std::make_shared<Mesh>();
    m->append(body, placed({}, {-90.0f, 0.0f, 0.0f}));
    m->markModified();
    return m;
}

MeshRef springMesh(float height, float squash, float coilRadius, float wire, int turns) {
    constexpr int kPerTurn = 28, kSides = 10;
    // The extra ring closes the last turn: 7 turns give 197 rings. There must be at least one
    // turn, since t divides by rings - 1.
    const int rings = turns * kPerTurn + 1;
    auto m = std::make_shared<Mesh>();
    m->name = "spring";
    std::vector<Vec3> squashed;
    for (int i = 0; i < rings; ++i) {
        const float t = float(i) / float(rings - 1);
        const float th = t * float(turns) * 2.0f * 3.14159265f;
        const Vec3 n(std::cos(th), 0.0f, std::sin(th));
        const Vec3 c = n * coilRadius;
        for (int j = 0; j < kSides; ++j) {
            const float ph = 2.0f * 3.14159265f * float(j) / float(kSides);
            // The wire's cross-section lies in the plane of the outward and up directions. This
            // offset is added unscaled to both shapes; only the centre line's height is squashed.
            const Vec3 off = wire * (std::cos(ph) * n + std::sin(ph) * kUp);
            m->positions.push_back(c + Vec3(0.0f, t * height, 0.0f) + off);
            m->normals.push_back(glm::normalize(off));
            m->uvs.push_back({t * float(turns), float(j) / float(kSides)});
            // Pushed in the same order as positions, because the blend shape pairs the two lists
            // by index.
            squashed.push_back(c + Vec3(0.0f, t * height * squash, 0.0f) + off);
        }
    }
    for (int i = 0; i + 1 < rings; ++i)
        for (int j = 0; j < kSides; ++j) {
            const uint32_t a = uint32_t(i * kSides + j), b = uint32_t((i + 1) * kSides + j);
            // The modulo joins side 9 back to side 0, closing the tube without a seam of duplicate
            // vertices.
            const uint32_t c = uint32_t(i * kSides + (j + 1) % kSides),
                           d = uint32_t((i + 1) * kSides + (j + 1) % kSides);
            m->indices.insert(m->indices.end(), {a, b, c, b, d, c});
        }
    m->markModified();
    m->addBlendShape("compress", squashed);
    return m;
}

} // namespace fb::kit
