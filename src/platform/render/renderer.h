// The OpenGL ES 3.0 renderer (also runs on desktop GL 3.3 core): draws a world's current state.
//
// What one frame draws, in order:
//   1. a shadow map from the brightest directional light, over the casters near the camera's focus
//      (kept between frames: only the texels under casters that changed are drawn again)
//   2. the background: a soft vertical gradient made from the main camera's background colour
//   3. opaque MeshRenderers and SkinnedMeshRenderers (blend shapes on the GPU, the first four of a mesh),
//      lit by up to four lights (directional and point), hemisphere ambient, Blinn-Phong gloss with a
//      Fresnel sheen for silicone and plastic; vertex colours, procedural textures and pictures with offset
//      and scale, emission
//   4. transparent meshes, SpriteRenderers, particle systems and trails, sorted back to front (sprites by
//      sorting order first)
//   5. the UI on top: the quads the UI layer made (render/ui_draw.h): rounded, atlas and picture images,
//      soft shadows, distance-field text
// Meshes are uploaded once and again only when their revision changes; textures are made on first use;
// registered pictures (render/pictures.h) are uploaded on first use and again when their generation changes.
// The draw path reuses its buffers, so a steady scene allocates nothing per frame.
#pragma once
#include "platform/core/world.h"
#include "platform/render/ui_draw.h"

#include <memory>

namespace fb {

class GlRenderer {
  public:
    // The passes passMs counts, in frame order (the transparent ones as they interleave).
    enum Pass { kGather, kShadow, kClear, kOpaque, kBackground, kBlendedMeshes, kEffects, kUi, kPassCount };
    static const char* passName(int pass);
    struct FrameInfo {
        int drawCalls = 0;
        int triangles = 0;
        bool shadows = false;
        int shadowTexels = 0; // of the shadow map cleared and drawn again (0: kept as it was)
        int uiQuads = 0;
        int meshUploads = 0;   // whole meshes sent this frame
        int vertexUploads = 0; // meshes whose vertex buffer alone was rewritten
        // Milliseconds by pass, each finished on the GPU before the next starts; only with setPassTiming.
        double passMs[kPassCount] = {};
    };
    static constexpr int kMaxLights = 4;
    static constexpr int kGpuBlendShapes = 4; // further shapes of a mesh are not drawn

    GlRenderer();
    // Leaves GL objects to the context's end: call shutdown() first while the context is current.
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current context: GLES 3.0, or desktop GL 3.3 core when desktopGl. False (with a log line) when
    // the shaders do not build.
    bool init(bool desktopGl);
    void shutdown();
    bool ready() const;

    // Draws into `framebuffer` (0: the window's), width x height pixels. The world's screen size should be
    // the same size, since the camera and the UI lay out for it.
    // `ui`: the quads of the UI pass (platform/ui/ui_quads.h makes them from the world's UI); none when null.
    void render(World& world, int width, int height, unsigned framebuffer = 0,
                const UiDrawList* ui = nullptr);
    // The opaque meshes render() would draw, seen by the main camera, into depth alone (no shadow map, no
    // colour, no UI): what the scene's triangles cost with shading free. For the benchmark's floor.
    void renderDepthOnly(World& world, int width, int height, unsigned framebuffer = 0);
    const FrameInfo& lastFrame() const;
    // For the benchmark's breakdown only: waits for the GPU after each pass to time it, which costs the
    // overlap of CPU and rasteriser the game otherwise gets.
    void setPassTiming(bool on);
    // The largest texture side this GPU takes (valid after init).
    int maxTextureSize() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace fb
