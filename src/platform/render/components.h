// What scenes attach to objects to be seen: renderers with materials, blend-shape weights, sprites, lights,
// and the world's render settings. These are plain data the game writes; the renderer (render/renderer.h)
// reads them when it draws, and headless runs never draw at all.
#pragma once
#include "platform/core/world.h"

#include <memory>
#include <string>
#include <vector>

namespace fb {

struct Mesh; // render/mesh.h

struct Material {
    std::string name;
    Color color{1.0f};
    std::string texture;      // a registered picture or a procedural texture; empty for none
    Vec2 textureOffset{0.0f}; // the main texture's scroll
    Vec2 textureScale{1.0f};
    float smoothness = 0.5f; // 0 matte .. 1 glossy
    float metallic = 0.0f;
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};
    bool transparent = false;
};
using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef makeMaterial(std::string name, Color color, float smoothness = 0.5f) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    m->smoothness = smoothness;
    return m;
}

class Renderer : public Component {
  public:
    MaterialRef material;
    bool castShadows = true;
    // The renderer's own copy of its material, made on first use, so edits reach no other object.
    // (A material held by this renderer alone is already its own.)
    Material& ownMaterial();
};

class MeshRenderer : public Renderer {
  public:
    std::shared_ptr<Mesh> mesh;
};

// A mesh with morph targets. Weights are in percent and never clamped (100 is the full target; the game
// writes values past both ends).
class SkinnedMeshRenderer : public MeshRenderer {
  public:
    std::vector<float> blendWeights;
    void setBlendShapeWeight(int index, float weight);
    float getBlendShapeWeight(int index) const;
};

// A flat picture in the object's XY plane, facing -Z, always blended; a higher sorting order draws later.
// The sprite names a registered picture (render/pictures.h), drawn in full colour times `color`, or a shape
// of the procedural atlas (render/textures.h), tinted; other names draw as a rounded square.
class SpriteRenderer : public Renderer {
  public:
    std::string sprite;
    Color color{1.0f};
    int sortingOrder = 0;
    Vec2 size{1.0f}; // world units
};

// Directional lights shine along their object's forward (+Z) axis; point lights fade out at `range`.
// The brightest directional light casts the shadows.
class Light : public Component {
  public:
    enum class Type { Directional, Point } type = Type::Directional;
    Color color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    bool shadows = true;
};

// How the world is lit and finished, beyond its lights: world.system<RenderSettings>().
class RenderSettings : public Subsystem {
  public:
    explicit RenderSettings(World&) {}
    Color ambientSky{0.60f, 0.64f, 0.74f, 1.0f};    // light from above
    Color ambientGround{0.38f, 0.35f, 0.34f, 1.0f}; // light bounced from below
    bool shadows = true;
    float shadowStrength = 0.65f; // 0 none .. 1 black
    float shadowDistance = 12.0f; // radius around the camera's focus that casts and receives
    bool backgroundGradient = true;
    // A scene with no lights still gets a soft key light from the upper left.
    bool defaultLight = true;
};

} // namespace fb
