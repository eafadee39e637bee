// The renderer's shared state, for its implementation files only: the GPU caches (gpu_cache.cpp), the shadow
// pass (shadow_pass.cpp), the scene pass (scene_pass.cpp), the UI pass (ui_pass.cpp) and the frame order
// (renderer.cpp). Shader sources are in gl_shaders.cpp.
//
// [SECTION] vertex layouts and GPU meshes
// [SECTION] the frame's draw lists
// [SECTION] Impl: programs, caches, per-frame lists, the frame's camera and shadow state
#pragma once
#include "platform/render/components.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"
#include "platform/render/textures.h"
#include "platform/render/trail.h"
#include "platform/render/ui_draw.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fb {

class Camera;

namespace gl {

// ---------------------------------------------------------------------------------------------------
// [SECTION] vertex layouts and GPU meshes

struct UnlitVertex {
    float x, y, z, u, v;
    uint8_t r, g, b, a;
};

struct UiVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
    float lx, ly;
    float hw, hh, radius, soft;
    float mode, edge;
};

inline uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, mvbo = 0;
    GLsizei indexCount = 0;
    GLenum indexType = GL_UNSIGNED_INT;
    uint32_t revision = 0;
    uint32_t vertexRevision = 0;
    GLsizei vertexCount = 0;
    int shapes = 0;
    bool colors = false;
    long lastUsed = 0;
};

void deleteGpuMesh(GpuMesh& g);

// ---------------------------------------------------------------------------------------------------
// [SECTION] the frame's draw lists

struct MeshDraw {
    Mesh* mesh;
    GpuMesh* gpu;
    const Material* material;
    Mat4 model;
    Vec4 weights;
    float depth;
    Vec3 center; // of the world bounding sphere
    float radius;
    bool morph;
    bool castShadows;
    bool visible; // inside the view frustum
    int variant;  // index of the mesh program
};

// What decides a caster's depth in the shadow map: casters in equal states draw the same texels. Compared
// bytewise, so it has no padding.
struct CasterState {
    uint64_t mesh;
    uint32_t revision, vertexRevision;
    Mat4 model;
    Vec4 weights;
};
static_assert(sizeof(CasterState) == 96);

// A rectangle of shadow-map texels, [x0, x1) x [y0, y1).
struct TexelRect {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    long area() const { return empty() ? 0 : long(x1 - x0) * (y1 - y0); }
};

struct ShadowCaster {
    CasterState state;
    TexelRect texels; // those it may cover
    int draw;         // index into the frame's opaque list (this frame's list only)
};

struct SpriteDraw {
    const SpriteRenderer* sprite;
    Mat4 model;
};

struct TransparentItem {
    int kind; // 0 mesh, 1 sprite, 2 particles, 3 trail
    int index;
    int order;
    float depth;
};

struct LightInfo {
    Vec4 pos;   // direction of travel (w 0) or position (w 1)
    Vec4 color; // rgb times intensity, range
    bool directional;
    bool shadows;
    float intensity;
};

// What a MeshRenderer with no material draws with.
const Material& defaultMaterial();

inline bool isTransparent(const Material& m) {
    return m.transparent || m.color.w < 0.999f;
}

} // namespace gl

// ---------------------------------------------------------------------------------------------------
// [SECTION] Impl

struct GlRenderer::Impl {
    bool ok = false;
    bool desktop = false;
    // By variant bits (1 blend shapes, 2 vertex colours, 4 texture) and, above them, the lights (lightKey);
    // each built when a frame first draws with it.
    std::unordered_map<int, gl::MeshProgram> meshProgs;
    int lightKey = -1;                             // the frame's directional and point lights, shadow light
    const gl::MeshProgram* frameProgs[8] = {};     // meshProgs for this lightKey, by variant
    const gl::MeshProgram* fallbackProg = nullptr; // built at init; drawn with when a variant does not build
    gl::DepthProgram depthProg[2];                 // by blend shapes; built on first use (depth())
    bool depthTried[2] = {false, false};
    bool unlitTried = false; // unlitProg, built on first use (unlit())
    GLuint bgProg = 0;
    GLint bgTop = -1, bgBottom = -1, bgAspect = -1;
    GLuint unlitProg = 0;
    GLint unlitModel = -1, unlitViewProj = -1, unlitUvRect = -1, unlitTex = -1, unlitTint = -1,
          unlitPremultiplied = -1;
    // By UiQuad::Kind, each built when a frame first draws that kind (the shapes' one at init).
    struct UiProgram {
        GLuint id = 0;
        GLint screen = -1, atlas = -1, font = -1;
        bool tried = false;
    };
    UiProgram uiProgs[5];

    GLuint emptyVao = 0;
    GLuint quadVao = 0, quadVbo = 0;
    GLuint dynVao = 0, dynVbo = 0;
    size_t dynCapacity = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    size_t uiQuadCapacity = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    static constexpr int kMaxShadowSize = 2048;
    int shadowSize = 0; // fitted to what the screen shows of it (fitShadowSize)
    int viewportHeight = 0;
    GLuint whiteTex = 0, atlasTex = 0, fontTex = 0;
    const Image2D* fontAtlas = nullptr; // what fontTex holds

    std::unordered_map<uint64_t, gl::GpuMesh> meshes;
    // Procedural textures by name, dropped like pictures when not drawn for a while.
    struct NamedTexture {
        GLuint tex = 0;
        long lastUsed = 0;
    };
    std::unordered_map<std::string, NamedTexture> textures;
    std::unordered_set<std::string> missingTextures;
    // Registered pictures on the GPU, by name; uploaded again when the picture's generation changes.
    struct PictureTexture {
        GLuint tex = 0; // 0: this generation could not be uploaded
        uint64_t generation = 0;
        Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f}; // half a texel in, so filtering never wraps to the far edge
        float aspect = 1.0f;             // width over height
        long lastUsed = 0;
    };
    std::unordered_map<std::string, PictureTexture> pictureTextures;
    GLint maxTextureSize = 2048;
    bool warnedShapes = false;

    // Per-frame lists, kept for their capacity.
    std::vector<gl::MeshDraw> opaque, transparentMeshes;
    std::vector<gl::SpriteDraw> sprites;
    std::vector<const ParticleSystem*> particleSystems;
    std::vector<const TrailRenderer*> trails;
    std::vector<gl::TransparentItem> transparent;
    std::vector<gl::LightInfo> lights;
    std::vector<gl::UnlitVertex> dynVerts;
    std::vector<gl::UiVertex> uiVerts;
    struct UiBatch {
        size_t firstQuad, quads;
        UiRect clip;
        GLuint tex; // what unit 0 holds for it: the atlas or a picture; 0 while no quad of it samples one
        int kind;   // UiQuad::Kind: each kind has its program
    };
    std::vector<UiBatch> uiBatches;
    std::vector<uint8_t> staging;

    long frame = 0;
    float frameTime = 0.0f; // the world's clock for this frame: trail ages
    FrameInfo info;
    bool passTiming = false;
    std::chrono::steady_clock::time_point passStart;
    // Adds the time since the last mark, the GPU finished, to `pass` (with passTiming only).
    void passMark(int pass) {
        if (!passTiming) return;
        glFinish();
        const auto now = std::chrono::steady_clock::now();
        info.passMs[pass] += std::chrono::duration<double, std::milli>(now - passStart).count();
        passStart = now;
    }
    Mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
    Vec3 camPos{0.0f}, camRight{1, 0, 0}, camUp{0, 1, 0}, camForward{0, 0, 1};
    Vec4 frustum[6]; // planes, inside where dot(plane, (p, 1)) >= 0
    Mat4 shadowMat{1.0f};
    // What the shadow map holds: the light's view and projection it was drawn with and every caster in it,
    // sorted by state, so a frame redraws only the texels of casters that changed (shadowPass).
    std::vector<gl::ShadowCaster> casters, lastCasters;
    std::vector<gl::TexelRect> shadowDirty;
    Mat4 lastLightVP{0.0f};
    bool shadowValid = false;
    // The light's frustum last fitted: kept while the casters stay inside it and fill most of it, so a toy
    // moving within its bounds leaves the view, and with it the rest of the map, as it was.
    Vec3 fitCenter{0.0f}, fitDir{0.0f};
    float fitRadius = 0.0f, fitDepth = 0.0f;
    int shadowLight = -1;
    float shadowTexel = 0.0f, shadowOffset = 0.0f;

    // gpu_cache.cpp
    bool init(bool desktopGl);
    void shutdown();
    const gl::MeshProgram& program(int variant);
    const UiProgram& uiProgram(int kind);       // id 0 when it does not build
    void useLights(int key);                    // selects the programs for the frame's lights
    const gl::DepthProgram* depth(int variant); // null when it does not build
    bool unlit();                               // false when the unlit program does not build
    GLuint makeTexture2D(const Image2D& img, bool mipmaps, bool repeat);
    void mipmap(const Image2D& base); // the levels below `base`, uploaded to the bound texture
    GLuint texture(const std::string& name);
    const PictureTexture* picture(const std::string& name);
    void evictPictures();
    gl::GpuMesh& gpuMesh(Mesh& m);
    void upload(Mesh& m, gl::GpuMesh& g);
    void uploadVertices(Mesh& m, gl::GpuMesh& g);
    void fillVertices(const Mesh& m, bool colors);
    static constexpr size_t kVertexStride = 36; // position, normal, uv, rgba8
    void evictMeshes();
    // scene_pass.cpp
    void gather(World& w, Object& o);
    void collectLights(World& w);
    const Camera* beginFrame(World& w, int height); // height: of the target, for picking meshes' detail
    void drawBackground(const Camera* cam, int width, int height);
    int lightsKey() const; // for useLights(), once the shadow pass has run
    void setFrameUniforms(const gl::MeshProgram& p, World& w);
    void drawMesh(const gl::MeshDraw& d, const Material*& lastMat, GLuint& lastTex);
    void drawSprite(const gl::SpriteDraw& s);
    void drawParticles(const ParticleSystem& ps);
    void drawTrail(const TrailRenderer& t);
    void drawDynamic(GLuint tex, Vec4 uvRect, Color tint, bool additive);
    // shadow_pass.cpp
    void shadowPass(World& w);
    void fitShadowSize(Vec3 center, float radius);
    void drawCasters(const Mat4& lightVP, const gl::TexelRect* within);
    // ui_pass.cpp
    // From `first` on: what lies under an opaque quad over the whole screen is not drawn (uiCover).
    void drawUi(const UiDrawList& list, int width, int height, size_t first);
    // The last quad of `list` that is a sharp opaque shape over the whole screen, hiding the scene and every
    // quad before it; SIZE_MAX when none is.
    static size_t uiCover(const UiDrawList& list, int width, int height);
    void uiQuad(const UiQuad& q, const UiRect& screen);
};

} // namespace fb
