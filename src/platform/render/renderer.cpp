// [SECTION] shaders
// [SECTION] GL helpers
// [SECTION] Impl: state, GPU caches
// [SECTION] init / shutdown
// [SECTION] GPU meshes and textures
// [SECTION] gathering the scene
// [SECTION] shadow pass
// [SECTION] scene pass: background, opaque, transparent
// [SECTION] UI pass
#include "platform/render/renderer.h"

#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/pictures.h"
#include "platform/render/text.h"
#include "platform/render/textures.h"
#include "platform/render/trail.h"
#include "platform/ui/ui.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fb {

namespace {

// ---------------------------------------------------------------------------------------------------
// [SECTION] shaders: GLSL ES 3.00 bodies; the version line is chosen at build time.

const char* kMeshVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
#ifdef MORPH
layout(location = 4) in vec3 aDP0;
layout(location = 5) in vec3 aDP1;
layout(location = 6) in vec3 aDP2;
layout(location = 7) in vec3 aDP3;
layout(location = 8) in vec3 aDN0;
layout(location = 9) in vec3 aDN1;
layout(location = 10) in vec3 aDN2;
layout(location = 11) in vec3 aDN3;
uniform vec4 uMorph;
#endif
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uTexST;
// Few varyings: a software rasteriser sets up every one of them per triangle.
out vec3 vWorld;
out vec3 vNormal;
#ifdef TEX
out vec2 vUv;
#endif
#ifdef VCOLOR
out vec4 vColor;
#endif
void main() {
    vec3 p = aPos;
    vec3 n = aNormal;
#ifdef MORPH
    p += aDP0 * uMorph.x + aDP1 * uMorph.y + aDP2 * uMorph.z + aDP3 * uMorph.w;
    n += aDN0 * uMorph.x + aDN1 * uMorph.y + aDN2 * uMorph.z + aDN3 * uMorph.w;
#endif
    vec4 w = uModel * vec4(p, 1.0);
    vWorld = w.xyz;
    vNormal = normalize(uNormalMat * n);
#ifdef TEX
    vUv = aUv * uTexST.xy + uTexST.zw;
#endif
#ifdef VCOLOR
    vColor = aColor;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFS = R"(
in vec3 vWorld;
in vec3 vNormal;
#ifdef TEX
in vec2 vUv;
#endif
#ifdef VCOLOR
in vec4 vColor;
#endif
layout(location = 0) out vec4 oColor;
uniform mat4 uShadowMat;
uniform float uShadowOffset;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSmooth;
uniform vec2 uShine; // Blinn-Phong exponent and its energy normalisation, from the smoothness
uniform float uMetal;
uniform sampler2D uTex;
uniform vec3 uCamPos;
uniform int uLightCount;
uniform vec4 uLightPos[4];
uniform vec4 uLightColor[4];
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform int uShadowLight;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;

float shadowFactor(vec3 N) {
    vec4 p = uShadowMat * vec4(vWorld + N * uShadowOffset, 1.0);
    vec3 s = p.xyz / p.w;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float t = uShadowTexel;
    float sum = texture(uShadowMap, vec3(s.xy + vec2(-t, -t), s.z));
    sum += texture(uShadowMap, vec3(s.xy + vec2(t, -t), s.z));
    sum += texture(uShadowMap, vec3(s.xy + vec2(-t, t), s.z));
    sum += texture(uShadowMap, vec3(s.xy + vec2(t, t), s.z));
    return sum * 0.25;
}

void main() {
    vec4 base = uColor;
#ifdef VCOLOR
    base *= vColor;
#endif
#ifdef TEX
    // Pictures are uploaded premultiplied (so filtering never darkens their edges); procedural textures are
    // opaque, where this changes nothing.
    vec4 t = texture(uTex, vUv);
    base *= vec4(t.rgb / max(t.a, 1e-4), t.a);
#endif
    vec3 N = normalize(vNormal);
    if (!gl_FrontFacing) N = -N;
    vec3 V = normalize(uCamPos - vWorld);
    float NV = clamp(dot(N, V), 0.0, 1.0);
    vec3 F0 = mix(vec3(0.04), base.rgb, uMetal);
    float f1 = 1.0 - NV;
    float f2 = f1 * f1;
    vec3 F = F0 + (1.0 - F0) * (f2 * f2 * f1 * uSmooth);
    vec3 diffuseColor = base.rgb * (1.0 - uMetal);
    float shadow = uShadowLight >= 0 ? shadowFactor(N) : 1.0;
    vec3 col = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (i >= uLightCount) break;
        vec3 L;
        float att = 1.0;
        if (uLightPos[i].w < 0.5) {
            L = -uLightPos[i].xyz;
        } else {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            L = d / max(dist, 1e-4);
            float x = clamp(1.0 - dist / max(uLightColor[i].w, 1e-3), 0.0, 1.0);
            att = x * x;
        }
        float NL = dot(N, L);
        // Wrapped diffuse: the soft terminator of silicone and felt.
        float diff = clamp((NL + 0.3) / 1.3, 0.0, 1.0);
        vec3 H = normalize(L + V);
        float specular = uShine.y * pow(max(dot(N, H), 1e-4), uShine.x) * clamp(NL * 4.0, 0.0, 1.0);
        float s = (i == uShadowLight) ? mix(1.0, shadow, uShadowStrength) : 1.0;
        col += uLightColor[i].rgb * att * s * (diffuseColor * diff + F * specular);
    }
    vec3 amb = mix(uAmbGround, uAmbSky, N.y * 0.5 + 0.5);
    float occl = mix(1.0, shadow, uShadowStrength * 0.3);
    col += diffuseColor * amb * occl;
    vec3 R = reflect(-V, N);
    vec3 env = mix(uAmbGround, uAmbSky * 1.4, smoothstep(-0.3, 0.7, R.y));
    col += env * F * (0.3 + 0.7 * uSmooth) * occl;
    col += uEmission;
    // A soft shoulder keeps saturated toys from clipping to flat colour in the highlights.
    vec3 over = max(col - 0.8, 0.0);
    col = min(col, vec3(0.8)) + 0.2 * (1.0 - exp(-over * 5.0));
    oColor = vec4(col, base.a);
}
)";

const char* kDepthVS = R"(
layout(location = 0) in vec3 aPos;
#ifdef MORPH
layout(location = 4) in vec3 aDP0;
layout(location = 5) in vec3 aDP1;
layout(location = 6) in vec3 aDP2;
layout(location = 7) in vec3 aDP3;
uniform vec4 uMorph;
#endif
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() {
    vec3 p = aPos;
#ifdef MORPH
    p += aDP0 * uMorph.x + aDP1 * uMorph.y + aDP2 * uMorph.z + aDP3 * uMorph.w;
#endif
    gl_Position = uViewProj * uModel * vec4(p, 1.0);
}
)";

const char* kDepthFS = R"(
void main() {}
)";

const char* kBgVS = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vUv = p * 0.5 + 0.5;
    // On the far plane: drawn after the opaque scene, it only shades what nothing covers.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kBgFS = R"(
in vec2 vUv;
layout(location = 0) out vec4 oColor;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform float uAspect;
void main() {
    vec3 col = mix(uBottom, uTop, smoothstep(0.0, 1.0, vUv.y));
    float r = length((vUv - vec2(0.5, 0.58)) * vec2(uAspect, 1.0));
    col += (1.0 - smoothstep(0.0, 0.75, r)) * 0.045;
    // Ordered by pixel, so screenshots stay byte-identical.
    uvec2 q = uvec2(gl_FragCoord.xy);
    uint h = q.x * 1973u + q.y * 9277u;
    h = (h ^ (h >> 13u)) * 1274126177u;
    col += (float(h & 255u) / 255.0 - 0.5) / 255.0;
    oColor = vec4(col, 1.0);
}
)";

const char* kUnlitVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 uUvRect;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = mix(uUvRect.xy, uUvRect.zw, aUv);
    vColor = aColor;
    gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
}
)";

const char* kUnlitFS = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
uniform sampler2D uTex;
uniform vec4 uTint;
uniform float uPremultiplied; // 1 for pictures and procedural textures, 0 for the atlas
void main() {
    vec4 t = texture(uTex, vUv);
    t.rgb /= mix(1.0, max(t.a, 1e-4), uPremultiplied);
    vec4 c = t * vColor * uTint;
    if (c.w < 0.003) discard;
    oColor = c;
}
)";

const char* kUiVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec2 aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
out vec2 vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    vMode = aMode;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFS = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in vec2 vMode;
layout(location = 0) out vec4 oColor;
uniform sampler2D uAtlas;
uniform sampler2D uFont;
float sdRound(vec2 p, vec2 h, float r) {
    vec2 q = abs(p) - h + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
    vec4 c = vColor;
    float mode = vMode.x;
    if (mode < 0.5) {
        c.w *= clamp(0.5 - sdRound(vLocal, vShape.xy, vShape.z), 0.0, 1.0);
    } else if (mode < 1.5) {
        c *= texture(uAtlas, vUv);
    } else if (mode < 2.5) {
        float d = texture(uFont, vUv).r;
        float w = max(fwidth(d) * 0.75, 1e-4);
        c.w *= smoothstep(vMode.y - w, vMode.y + w, d);
    } else if (mode < 3.5) {
        c.w *= 1.0 - smoothstep(-vShape.w, vShape.w, sdRound(vLocal, vShape.xy, vShape.z));
    } else {
        // A picture (premultiplied), clipped by the image's rounding.
        vec4 t = texture(uAtlas, vUv);
        c *= vec4(t.rgb / max(t.a, 1e-4), t.a);
        c.w *= clamp(0.5 - sdRound(vLocal, vShape.xy, vShape.z), 0.0, 1.0);
    }
    if (c.w < 0.002) discard;
    oColor = c;
}
)";

// ---------------------------------------------------------------------------------------------------
// [SECTION] GL helpers

GLuint compileShader(GLenum type, const std::string& src) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        Log::write(std::string("Shader did not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint buildProgram(bool desktop, const char* vs, const char* fs, const char* defines = "") {
    const std::string head =
        desktop ? std::string("#version 330 core\n")
                : std::string("#version 300 es\nprecision highp float;\nprecision highp int;\n");
    GLuint v = compileShader(GL_VERTEX_SHADER, head + defines + vs);
    GLuint f = compileShader(GL_FRAGMENT_SHADER, head + defines + fs);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        Log::write(std::string("Shader program did not link: ") + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct MeshProgram {
    GLuint id = 0;
    GLint model, viewProj, normalMat, shadowMat, shadowOffset, texST, morph;
    GLint color, emission, smooth, shine, metal, tex, camPos, lightCount, lightPos, lightColor;
    GLint ambSky, ambGround, shadowLight, shadowMap, shadowStrength, shadowTexel;
    void locate() {
        auto u = [&](const char* n) { return glGetUniformLocation(id, n); };
        model = u("uModel");
        viewProj = u("uViewProj");
        normalMat = u("uNormalMat");
        shadowMat = u("uShadowMat");
        shadowOffset = u("uShadowOffset");
        texST = u("uTexST");
        morph = u("uMorph");
        color = u("uColor");
        emission = u("uEmission");
        smooth = u("uSmooth");
        shine = u("uShine");
        metal = u("uMetal");
        tex = u("uTex");
        camPos = u("uCamPos");
        lightCount = u("uLightCount");
        lightPos = u("uLightPos");
        lightColor = u("uLightColor");
        ambSky = u("uAmbSky");
        ambGround = u("uAmbGround");
        shadowLight = u("uShadowLight");
        shadowMap = u("uShadowMap");
        shadowStrength = u("uShadowStrength");
        shadowTexel = u("uShadowTexel");
    }
};

struct DepthProgram {
    GLuint id = 0;
    GLint model, viewProj, morph;
    void locate() {
        model = glGetUniformLocation(id, "uModel");
        viewProj = glGetUniformLocation(id, "uViewProj");
        morph = glGetUniformLocation(id, "uMorph");
    }
};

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

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, mvbo = 0;
    GLsizei indexCount = 0;
    GLenum indexType = GL_UNSIGNED_INT;
    // A coarse copy for the shadow map, for meshes that never change after their first upload.
    GLuint proxyVao = 0, proxyVbo = 0, proxyIbo = 0;
    GLsizei proxyCount = 0;
    uint32_t revision = 0;
    uint32_t vertexRevision = 0;
    GLsizei vertexCount = 0;
    int shapes = 0;
    bool colors = false;
    long lastUsed = 0;
};

void dropProxy(GpuMesh& g) {
    if (!g.proxyVao) return;
    glDeleteVertexArrays(1, &g.proxyVao);
    glDeleteBuffers(1, &g.proxyVbo);
    glDeleteBuffers(1, &g.proxyIbo);
    g.proxyVao = g.proxyVbo = g.proxyIbo = 0;
    g.proxyCount = 0;
}

void deleteGpuMesh(GpuMesh& g) {
    dropProxy(g);
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    if (g.mvbo) glDeleteBuffers(1, &g.mvbo);
}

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

const Material& defaultMaterial() {
    static const Material m = [] {
        Material d;
        d.name = "Default";
        d.color = Color(0.9f, 0.9f, 0.92f, 1.0f);
        return d;
    }();
    return m;
}

bool isTransparent(const Material& m) {
    return m.transparent || m.color.w < 0.999f;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// [SECTION] Impl

struct GlRenderer::Impl {
    bool ok = false;
    bool desktop = false;
    MeshProgram
        meshProg[8]; // by variant bits: 1 blend shapes, 2 vertex colours, 4 texture; built on first use
    DepthProgram depthProg[2];
    GLuint bgProg = 0;
    GLint bgTop = -1, bgBottom = -1, bgAspect = -1;
    GLuint unlitProg = 0;
    GLint unlitModel = -1, unlitViewProj = -1, unlitUvRect = -1, unlitTex = -1, unlitTint = -1,
          unlitPremultiplied = -1;
    GLuint uiProg = 0;
    GLint uiScreen = -1, uiAtlas = -1, uiFont = -1;

    GLuint emptyVao = 0;
    GLuint quadVao = 0, quadVbo = 0;
    GLuint dynVao = 0, dynVbo = 0;
    size_t dynCapacity = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    size_t uiQuadCapacity = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 2048;
    GLuint whiteTex = 0, atlasTex = 0, fontTex = 0;
    Font font;
    bool fontTried = false;

    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<std::string, GLuint> textures;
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
    std::vector<MeshDraw> opaque, transparentMeshes;
    std::vector<SpriteDraw> sprites;
    std::vector<const ParticleSystem*> particleSystems;
    std::vector<const TrailRenderer*> trails;
    std::vector<TransparentItem> transparent;
    std::vector<LightInfo> lights;
    std::vector<UnlitVertex> dynVerts;
    std::vector<UiVertex> uiVerts;
    struct UiBatch {
        size_t firstQuad, quads;
        UiRect clip;
        GLuint tex; // what unit 0 holds for it: the atlas or a picture; 0 while no quad of it samples one
    };
    std::vector<UiBatch> uiBatches;
    std::vector<GlyphQuad> glyphs;
    std::vector<uint8_t> staging;

    long frame = 0;
    float frameTime = 0.0f; // the world's clock for this frame: trail ages
    FrameInfo info;
    Mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
    Vec3 camPos{0.0f}, camRight{1, 0, 0}, camUp{0, 1, 0}, camForward{0, 0, 1};
    Vec4 frustum[6]; // planes, inside where dot(plane, (p, 1)) >= 0
    Mat4 shadowMat{1.0f};
    // What the shadow map was drawn from, to skip drawing it again while nothing that casts has moved.
    std::vector<uint32_t> shadowKey, lastShadowKey;
    bool shadowValid = false;
    int shadowLight = -1;
    float shadowTexel = 0.0f, shadowOffset = 0.0f;

    bool init(bool desktopGl);
    void shutdown();
    const MeshProgram& program(int variant);
    GLuint makeTexture2D(const Image2D& img, bool mipmaps, bool repeat);
    GLuint texture(const std::string& name);
    const PictureTexture* picture(const std::string& name);
    void evictPictures();
    GpuMesh& gpuMesh(Mesh& m);
    void upload(Mesh& m, GpuMesh& g);
    void uploadVertices(Mesh& m, GpuMesh& g);
    void fillVertices(const Mesh& m, bool colors);
    static constexpr size_t kVertexStride = 36; // position, normal, uv, rgba8
    void evictMeshes();
    void gather(World& w, Object& o);
    void collectLights(World& w);
    const Camera* beginFrame(World& w);
    void shadowPass(World& w);
    void drawBackground(const Camera* cam, int width, int height);
    void setFrameUniforms(const MeshProgram& p, World& w);
    void drawMesh(const MeshDraw& d, const Material*& lastMat, GLuint& lastTex);
    void drawSprite(const SpriteDraw& s);
    void drawParticles(const ParticleSystem& ps);
    void drawTrail(const TrailRenderer& t);
    void drawDynamic(GLuint tex, Vec4 uvRect, Color tint, bool additive);
    void drawUi(World& w, int width, int height);
    // UI quads
    // Modes: 0 rounded shape, 1 atlas sprite, 2 text, 3 soft shadow, 4 picture `tex` clipped by the rounding.
    void uiQuad(const UiRect& r, const UiRect& clip, Color c, float mode, Vec4 uv, float radius, float soft,
                float edge = 0.5f, GLuint tex = 0);
    void uiText(const Text& t, const UiNode& n, const UiRect& rect, Color tint);
};

bool GlRenderer::Impl::init(bool desktopGl) {
    desktop = desktopGl;
    meshProg[0].id = buildProgram(desktop, kMeshVS, kMeshFS);
    depthProg[0].id = buildProgram(desktop, kDepthVS, kDepthFS);
    depthProg[1].id = buildProgram(desktop, kDepthVS, kDepthFS, "#define MORPH 1\n");
    bgProg = buildProgram(desktop, kBgVS, kBgFS);
    unlitProg = buildProgram(desktop, kUnlitVS, kUnlitFS);
    uiProg = buildProgram(desktop, kUiVS, kUiFS);
    if (!meshProg[0].id || !depthProg[0].id || !depthProg[1].id || !bgProg || !unlitProg || !uiProg) {
        shutdown();
        return false;
    }
    meshProg[0].locate();
    for (auto& p : depthProg)
        p.locate();
    bgTop = glGetUniformLocation(bgProg, "uTop");
    bgBottom = glGetUniformLocation(bgProg, "uBottom");
    bgAspect = glGetUniformLocation(bgProg, "uAspect");
    unlitModel = glGetUniformLocation(unlitProg, "uModel");
    unlitViewProj = glGetUniformLocation(unlitProg, "uViewProj");
    unlitUvRect = glGetUniformLocation(unlitProg, "uUvRect");
    unlitTex = glGetUniformLocation(unlitProg, "uTex");
    unlitTint = glGetUniformLocation(unlitProg, "uTint");
    unlitPremultiplied = glGetUniformLocation(unlitProg, "uPremultiplied");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    uiScreen = glGetUniformLocation(uiProg, "uScreen");
    uiAtlas = glGetUniformLocation(uiProg, "uAtlas");
    uiFont = glGetUniformLocation(uiProg, "uFont");

    glGenVertexArrays(1, &emptyVao);

    // A unit quad in the XY plane facing -Z; v runs from the top.
    const UnlitVertex quad[4] = {{-0.5f, -0.5f, 0, 0, 1, 255, 255, 255, 255},
                                 {0.5f, -0.5f, 0, 1, 1, 255, 255, 255, 255},
                                 {0.5f, 0.5f, 0, 1, 0, 255, 255, 255, 255},
                                 {-0.5f, 0.5f, 0, 0, 0, 255, 255, 255, 255}};
    auto unlitLayout = [] {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex), (void*)offsetof(UnlitVertex, x));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex), (void*)offsetof(UnlitVertex, u));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UnlitVertex),
                              (void*)offsetof(UnlitVertex, r));
    };
    glGenVertexArrays(1, &quadVao);
    glBindVertexArray(quadVao);
    glGenBuffers(1, &quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    unlitLayout();
    glGenVertexArrays(1, &dynVao);
    glBindVertexArray(dynVao);
    glGenBuffers(1, &dynVbo);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
    unlitLayout();

    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    glGenBuffers(1, &uiVbo);
    glGenBuffers(1, &uiIbo);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    const GLsizei st = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, st, (void*)offsetof(UiVertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, st, (void*)offsetof(UiVertex, u));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, st, (void*)offsetof(UiVertex, r));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, st, (void*)offsetof(UiVertex, lx));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, st, (void*)offsetof(UiVertex, hw));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, st, (void*)offsetof(UiVertex, mode));
    glBindVertexArray(0);

    // Shadow map: depth with hardware comparison, so each tap is already a 2x2 filtered test.
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool shadowOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!shadowOk) {
        Log::write("Shadow map framebuffer incomplete; shadows are off");
        glDeleteFramebuffers(1, &shadowFbo);
        shadowFbo = 0;
    }

    Image2D white;
    white.width = white.height = 1;
    white.data = {255, 255, 255, 255};
    whiteTex = makeTexture2D(white, false, true);
    atlasTex = makeTexture2D(spriteAtlas().image, true, false);

    // Attributes a mesh lacks read these constants: white vertex colour, no morph offsets.
    glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 4; i < 12; ++i)
        glVertexAttrib4f(i, 0.0f, 0.0f, 0.0f, 0.0f);

    dynVerts.reserve(1024);
    uiVerts.reserve(1024);
    ok = true;
    return true;
}

void GlRenderer::Impl::shutdown() {
    for (auto& p : meshProg)
        if (p.id) glDeleteProgram(p.id), p.id = 0;
    for (auto& p : depthProg)
        if (p.id) glDeleteProgram(p.id), p.id = 0;
    for (GLuint* p : {&bgProg, &unlitProg, &uiProg})
        if (*p) glDeleteProgram(*p), *p = 0;
    for (auto& [id, g] : meshes)
        deleteGpuMesh(g);
    meshes.clear();
    for (auto& [name, t] : textures)
        glDeleteTextures(1, &t);
    textures.clear();
    for (auto& [name, p] : pictureTextures)
        if (p.tex) glDeleteTextures(1, &p.tex);
    pictureTextures.clear();
    for (GLuint* t : {&whiteTex, &atlasTex, &fontTex, &shadowTex})
        if (*t) glDeleteTextures(1, t), *t = 0;
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo), shadowFbo = 0;
    for (GLuint* v : {&emptyVao, &quadVao, &dynVao, &uiVao})
        if (*v) glDeleteVertexArrays(1, v), *v = 0;
    for (GLuint* b : {&quadVbo, &dynVbo, &uiVbo, &uiIbo})
        if (*b) glDeleteBuffers(1, b), *b = 0;
    ok = false;
}

const MeshProgram& GlRenderer::Impl::program(int variant) {
    MeshProgram& p = meshProg[variant];
    if (!p.id) {
        std::string defs;
        if (variant & 1) defs += "#define MORPH 1\n";
        if (variant & 2) defs += "#define VCOLOR 1\n";
        if (variant & 4) defs += "#define TEX 1\n";
        p.id = buildProgram(desktop, kMeshVS, kMeshFS, defs.c_str());
        if (!p.id) return meshProg[0]; // logged; the plain one still draws the shape
        p.locate();
    }
    return p;
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] GPU meshes and textures

GLuint GlRenderer::Impl::makeTexture2D(const Image2D& img, bool mipmaps, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum fmt = img.channels == 1 ? GL_RED : GL_RGBA;
    const GLint ifmt = img.channels == 1 ? GL_R8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, ifmt, img.width, img.height, 0, fmt, GL_UNSIGNED_BYTE, img.data.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

GLuint GlRenderer::Impl::texture(const std::string& name) {
    if (name.empty()) return 0;
    if (const PictureTexture* p = picture(name)) return p->tex;
    if (auto it = textures.find(name); it != textures.end()) return it->second;
    if (missingTextures.count(name)) return 0;
    Image2D img;
    if (!makeTexture(name, img)) {
        Log::write("Texture '" + name + "' is not one the renderer can make; drawn without it");
        missingTextures.insert(name);
        return 0;
    }
    const GLuint t = makeTexture2D(img, true, true);
    textures.emplace(name, t);
    return t;
}

const GlRenderer::Impl::PictureTexture* GlRenderer::Impl::picture(const std::string& name) {
    if (name.empty()) return nullptr;
    const Picture* pic = Pictures::find(name);
    if (!pic) return nullptr;
    auto [it, fresh] = pictureTextures.try_emplace(name);
    PictureTexture& t = it->second;
    t.lastUsed = frame;
    if (fresh || t.generation != pic->generation) {
        t.generation = pic->generation;
        const Image2D& img = pic->image;
        if (img.width > maxTextureSize || img.height > maxTextureSize) {
            Log::write("Picture '" + name +
                       "' is larger than this GPU's textures; drawn as if not registered");
            if (t.tex) glDeleteTextures(1, &t.tex);
            t.tex = 0;
            return nullptr;
        }
        // Premultiplied, so filtered and mipmapped edges keep their colour; the shaders divide it back out.
        staging.resize(img.data.size());
        for (size_t i = 0; i + 3 < img.data.size(); i += 4) {
            const unsigned a = img.data[i + 3];
            for (size_t c = 0; c < 3; ++c)
                staging[i + c] = static_cast<uint8_t>((img.data[i + c] * a + 127) / 255);
            staging[i + 3] = static_cast<uint8_t>(a);
        }
        if (!t.tex) glGenTextures(1, &t.tex);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     staging.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Repeating, for materials that tile a picture; sprites and images keep half a texel in.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glGenerateMipmap(GL_TEXTURE_2D);
        t.uv = Vec4(0.5f / img.width, 0.5f / img.height, 1 - 0.5f / img.width, 1 - 0.5f / img.height);
        t.aspect = float(img.width) / float(img.height);
    }
    return t.tex ? &t : nullptr;
}

void GlRenderer::Impl::evictPictures() {
    // Gone from the registry, or not drawn for a while: a later use uploads it again.
    for (auto it = pictureTextures.begin(); it != pictureTextures.end();) {
        if (!Pictures::find(it->first) || frame - it->second.lastUsed > 600) {
            if (it->second.tex) glDeleteTextures(1, &it->second.tex);
            it = pictureTextures.erase(it);
        } else {
            ++it;
        }
    }
}

GpuMesh& GlRenderer::Impl::gpuMesh(Mesh& m) {
    auto [it, fresh] = meshes.try_emplace(m.id());
    GpuMesh& g = it->second;
    g.lastUsed = frame;
    if (fresh || g.revision != m.revision() || g.vertexCount != static_cast<GLsizei>(m.positions.size()))
        upload(m, g);
    else if (g.vertexRevision != m.vertexRevision())
        uploadVertices(m, g);
    return g;
}

void GlRenderer::Impl::fillVertices(const Mesh& m, bool colors) {
    const size_t n = m.positions.size();
    staging.resize(n * kVertexStride);
    for (size_t i = 0; i < n; ++i) {
        uint8_t* v = &staging[i * kVertexStride];
        const Vec3 p = m.positions[i];
        const Vec3 nr = i < m.normals.size() ? m.normals[i] : kUp;
        const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0.0f);
        std::memcpy(v, &p, 12);
        std::memcpy(v + 12, &nr, 12);
        std::memcpy(v + 24, &uv, 8);
        const Color c = colors ? m.colors[i] : Color(1.0f);
        v[32] = toByte(c.x);
        v[33] = toByte(c.y);
        v[34] = toByte(c.z);
        v[35] = toByte(c.w);
    }
}

void GlRenderer::Impl::uploadVertices(Mesh& m, GpuMesh& g) {
    // Same layout and size as the last full upload: the buffer is rewritten in place, and the indices,
    // blend shapes and shadow copy stay as they are.
    fillVertices(m, g.colors);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(staging.size()), staging.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    g.vertexRevision = m.vertexRevision();
    ++info.vertexUploads;
}

void GlRenderer::Impl::upload(Mesh& m, GpuMesh& g) {
    const size_t n = m.positions.size();
    const bool colors = m.colors.size() == n && n > 0;
    constexpr size_t kStride = kVertexStride;
    fillVertices(m, colors);
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const GLenum usage = g.revision ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW; // a second upload means it changes
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging.size()), staging.data(), usage);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, (void*)12);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, (void*)24);
    if (colors) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, (void*)32);
    } else {
        glDisableVertexAttribArray(3);
    }
    // Blend shapes: per vertex, the position and normal offsets of each shape, side by side.
    const int shapes = std::min<int>(static_cast<int>(m.blendShapes.size()), kGpuBlendShapes);
    if (static_cast<int>(m.blendShapes.size()) > kGpuBlendShapes && !warnedShapes) {
        Log::write("Mesh '" + m.name + "' has more than 4 blend shapes; only the first 4 are drawn");
        warnedShapes = true;
    }
    for (int s = 0; s < kGpuBlendShapes; ++s) {
        glDisableVertexAttribArray(4 + s);
        glDisableVertexAttribArray(8 + s);
    }
    if (shapes > 0) {
        if (!g.mvbo) glGenBuffers(1, &g.mvbo);
        const size_t stride = static_cast<size_t>(shapes) * 24;
        staging.assign(n * stride, 0);
        for (int s = 0; s < shapes; ++s) {
            const BlendShape& b = m.blendShapes[s];
            for (size_t i = 0; i < n; ++i) {
                const Vec3 dp = i < b.deltaPositions.size() ? b.deltaPositions[i] : Vec3(0.0f);
                const Vec3 dn = i < b.deltaNormals.size() ? b.deltaNormals[i] : Vec3(0.0f);
                std::memcpy(&staging[i * stride + s * 24], &dp, 12);
                std::memcpy(&staging[i * stride + s * 24 + 12], &dn, 12);
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, g.mvbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging.size()), staging.data(), usage);
        for (int s = 0; s < shapes; ++s) {
            glEnableVertexAttribArray(4 + s);
            glVertexAttribPointer(4 + s, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                                  (void*)(size_t)(s * 24));
            glEnableVertexAttribArray(8 + s);
            glVertexAttribPointer(8 + s, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                                  (void*)(size_t)(s * 24 + 12));
        }
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // 16-bit indices where they fit: half the index traffic.
    if (n <= 65535) {
        staging.resize(m.indices.size() * 2);
        for (size_t i = 0; i < m.indices.size(); ++i) {
            const uint16_t v = static_cast<uint16_t>(m.indices[i] < n ? m.indices[i] : 0);
            std::memcpy(&staging[i * 2], &v, 2);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging.size()), staging.data(), usage);
        g.indexType = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), usage);
        g.indexType = GL_UNSIGNED_INT;
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(m.indices.size());
    g.shapes = shapes;
    g.colors = colors;
    // Shadows cost a second pass over every triangle, which a software rasteriser feels most; a static mesh
    // casts them with a simplified copy. A mesh edited after its first upload keeps using itself.
    const bool edited = g.revision != 0;
    dropProxy(g);
    constexpr int kProxyTriangles = 320;
    if (!edited && m.triangleCount() > kProxyTriangles * 3 / 2) {
        const Mesh proxy = simplifiedMesh(m, kProxyTriangles);
        glGenVertexArrays(1, &g.proxyVao);
        glGenBuffers(1, &g.proxyVbo);
        glGenBuffers(1, &g.proxyIbo);
        glBindVertexArray(g.proxyVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.proxyVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(proxy.positions.size() * sizeof(Vec3)),
                     proxy.positions.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.proxyIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(proxy.indices.size() * sizeof(uint32_t)), proxy.indices.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        g.proxyCount = static_cast<GLsizei>(proxy.indices.size());
    }
    g.revision = m.revision();
    g.vertexRevision = m.vertexRevision();
    g.vertexCount = static_cast<GLsizei>(n);
    ++info.meshUploads;
}

void GlRenderer::Impl::evictMeshes() {
    // A mesh not drawn for a while is most likely gone; its id is never reused, so a late return re-uploads.
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frame - it->second.lastUsed > 300) {
            deleteGpuMesh(it->second);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] gathering the scene

void GlRenderer::Impl::gather(World& w, Object& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& cu : o.components()) {
        Component* c = cu.get();
        if (!c->enabled()) continue;
        if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
            if (!mr->mesh || mr->mesh->indices.empty()) continue;
            MeshDraw d;
            d.mesh = mr->mesh.get();
            d.gpu = nullptr;
            d.material = mr->material ? mr->material.get() : &defaultMaterial();
            d.model = o.localToWorld();
            d.weights = Vec4(0.0f);
            d.morph = false;
            d.castShadows = mr->castShadows;
            if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(mr)) {
                const size_t k = std::min<size_t>(sk->blendWeights.size(), kGpuBlendShapes);
                for (size_t i = 0; i < k && i < d.mesh->blendShapes.size(); ++i)
                    d.weights[i] = sk->blendWeights[i] * 0.01f;
                d.morph = d.weights != Vec4(0.0f);
            }
            const Bounds& b = d.mesh->bounds();
            d.center = Vec3(d.model * Vec4(b.center(), 1.0f));
            const float scale = std::sqrt(std::max({glm::dot(Vec3(d.model[0]), Vec3(d.model[0])),
                                                    glm::dot(Vec3(d.model[1]), Vec3(d.model[1])),
                                                    glm::dot(Vec3(d.model[2]), Vec3(d.model[2]))}));
            // Blend shapes may reach past the rest pose: a little slack for them.
            d.radius = glm::length(b.extents()) * scale * (d.morph ? 1.5f : 1.0f);
            d.depth = (view * Vec4(d.center, 1.0f)).z;
            d.visible = true;
            for (const Vec4& pl : frustum)
                if (glm::dot(Vec3(pl), d.center) + pl.w < -d.radius) d.visible = false;
            const bool transparent = isTransparent(*d.material);
            // Out of view, an opaque mesh may still cast a shadow into it; a transparent one casts none.
            if (transparent && !d.visible) continue;
            (transparent ? transparentMeshes : opaque).push_back(d);
        } else if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) {
            sprites.push_back({sr, o.localToWorld()});
        } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
            if (ps->particleCount() > 0) particleSystems.push_back(ps);
        } else if (auto* tr = dynamic_cast<TrailRenderer*>(c)) {
            if (tr->pointCount() > 0) trails.push_back(tr);
        } else if (auto* l = dynamic_cast<Light*>(c)) {
            LightInfo li;
            li.directional = l->type == Light::Type::Directional;
            li.pos = li.directional ? Vec4(o.forward(), 0.0f) : Vec4(o.position(), 1.0f);
            li.color = Vec4(Vec3(l->color) * l->intensity, l->range);
            li.shadows = l->shadows;
            li.intensity = l->intensity;
            lights.push_back(li);
        }
    }
    for (Object* ch : o.children())
        gather(w, *ch);
}

void GlRenderer::Impl::collectLights(World& w) {
    const RenderSettings* rs = w.findSystem<RenderSettings>();
    if (lights.empty() && (!rs || rs->defaultLight)) {
        LightInfo li;
        li.directional = true;
        li.pos = Vec4(glm::normalize(Vec3(0.45f, -0.8f, 0.4f)), 0.0f);
        li.color = Vec4(1.0f, 0.97f, 0.93f, 10.0f) * Vec4(0.95f, 0.95f, 0.95f, 1.0f);
        li.shadows = true;
        li.intensity = 0.95f;
        lights.push_back(li);
    }
    // Directional lights first, brightest first; at most kMaxLights reach the shader.
    std::sort(lights.begin(), lights.end(), [](const LightInfo& a, const LightInfo& b) {
        if (a.directional != b.directional) return a.directional;
        return a.intensity > b.intensity;
    });
    if (lights.size() > static_cast<size_t>(kMaxLights)) lights.resize(kMaxLights);
    shadowLight = -1;
    if ((!rs || rs->shadows) && shadowFbo)
        for (size_t i = 0; i < lights.size(); ++i)
            if (lights[i].directional && lights[i].shadows) {
                shadowLight = static_cast<int>(i);
                break;
            }
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] shadow pass

void GlRenderer::Impl::shadowPass(World& w) {
    info.shadows = false;
    if (shadowLight < 0) return;
    const RenderSettings* rs = w.findSystem<RenderSettings>();
    const float maxRadius = rs ? rs->shadowDistance : 12.0f;
    // Fit the map around what casts, or around the camera's focus when that is too wide: a backdrop that
    // only receives needs no texels of its own, and the casters get them all.
    Vec3 lo(INFINITY), hi(-INFINITY);
    bool any = false;
    for (const MeshDraw& d : opaque) {
        if (!d.castShadows) continue;
        const Bounds& b = d.mesh->bounds();
        for (int i = 0; i < 8; ++i) {
            const Vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                         (i & 4) ? b.max.z : b.min.z);
            const Vec3 p = Vec3(d.model * Vec4(c, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        any = true;
    }
    if (!any) {
        shadowLight = -1;
        return;
    }
    Vec3 center = (lo + hi) * 0.5f;
    float radius = glm::length(hi - lo) * 0.5f;
    if (radius > maxRadius) {
        const Vec3 fwd = glm::normalize(Vec3(glm::inverse(view)[2]));
        const float along = std::clamp(glm::dot(center - camPos, fwd), 0.5f, maxRadius);
        center = camPos + fwd * along;
        radius = maxRadius;
    }
    // Steps in size and whole texels in position keep the edges still while toys move inside.
    radius = std::ceil(std::max(radius, 0.5f) * 4.0f) / 4.0f;
    const Vec3 dir = glm::normalize(Vec3(lights[shadowLight].pos));
    // Deep enough for the visible receivers behind the casters too (a floor well below them).
    float depth = 2.0f * radius + 2.0f;
    const Vec3 eye = center - dir * (radius + 1.0f);
    for (const MeshDraw& d : opaque)
        if (d.visible) depth = std::max(depth, glm::dot(d.center - eye, dir) + d.radius);
    depth = std::ceil(depth);
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : kUp;
    Mat4 lightView = glm::lookAtLH(eye, center, up);
    const float texelWorld = 2.0f * radius / shadowSize;
    Vec4 origin = lightView * Vec4(0, 0, 0, 1);
    const Vec2 snapped = glm::floor(Vec2(origin) / texelWorld) * texelWorld;
    lightView = glm::translate(Mat4(1.0f), Vec3(snapped - Vec2(origin), 0.0f)) * lightView;
    const Mat4 lightProj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, depth);
    const Mat4 lightVP = lightProj * lightView;
    const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    shadowMat = bias * lightVP;
    shadowTexel = 1.0f / shadowSize;
    shadowOffset = texelWorld * 1.5f;
    info.shadows = true;

    // The map stays as it is while the light's view and every caster (mesh, revision, pose, blend weights)
    // are what they were when it was drawn: resting toys cost no shadow pass.
    shadowKey.clear();
    auto key = [&](const void* p, size_t bytes) {
        const size_t at = shadowKey.size();
        shadowKey.resize(at + bytes / 4);
        std::memcpy(&shadowKey[at], p, bytes);
    };
    key(glm::value_ptr(lightVP), sizeof(Mat4));
    for (const MeshDraw& d : opaque) {
        if (!d.castShadows) continue;
        const uint64_t id = d.mesh->id();
        key(&id, sizeof id);
        key(&d.gpu->revision, sizeof d.gpu->revision);
        key(glm::value_ptr(d.model), sizeof(Mat4));
        if (d.morph) key(glm::value_ptr(d.weights), sizeof(Vec4));
    }
    if (shadowValid && shadowKey == lastShadowKey) return;
    std::swap(shadowKey, lastShadowKey);
    shadowValid = true;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glEnable(GL_CULL_FACE);
    for (int variant = 0; variant < 2; ++variant) {
        const DepthProgram& p = depthProg[variant];
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(lightVP));
        for (const MeshDraw& d : opaque) {
            if (!d.castShadows || d.morph != (variant == 1)) continue;
            glFrontFace(glm::determinant(glm::mat3(d.model)) < 0 ? GL_CW : GL_CCW);
            glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.model));
            if (variant) glUniform4fv(p.morph, 1, glm::value_ptr(d.weights));
            const bool proxy = !variant && d.gpu->proxyVao;
            glBindVertexArray(proxy ? d.gpu->proxyVao : d.gpu->vao);
            glDrawElements(GL_TRIANGLES, proxy ? d.gpu->proxyCount : d.gpu->indexCount,
                           proxy ? GL_UNSIGNED_INT : d.gpu->indexType, nullptr);
            ++info.drawCalls;
        }
    }
    glFrontFace(GL_CCW);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] scene pass

void GlRenderer::Impl::drawBackground(const Camera* cam, int width, int height) {
    const Color bg = cam ? cam->background : Color(0.93f, 0.95f, 1.0f, 1.0f);
    const Vec3 c(bg);
    const Vec3 top = glm::mix(c, Vec3(1.0f), 0.18f);
    const Vec3 bottom = c * 0.86f;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(bgProg);
    glUniform3fv(bgTop, 1, glm::value_ptr(top));
    glUniform3fv(bgBottom, 1, glm::value_ptr(bottom));
    glUniform1f(bgAspect, height > 0 ? float(width) / float(height) : 1.0f);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++info.drawCalls;
}

void GlRenderer::Impl::setFrameUniforms(const MeshProgram& p, World& w) {
    const RenderSettings* rs = w.findSystem<RenderSettings>();
    const Color sky = rs ? rs->ambientSky : Color(0.60f, 0.64f, 0.74f, 1.0f);
    const Color ground = rs ? rs->ambientGround : Color(0.38f, 0.35f, 0.34f, 1.0f);
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(p.shadowMat, 1, GL_FALSE, glm::value_ptr(shadowMat));
    glUniform1f(p.shadowOffset, shadowOffset);
    glUniform3fv(p.camPos, 1, glm::value_ptr(camPos));
    Vec4 pos[kMaxLights] = {}, col[kMaxLights] = {};
    for (size_t i = 0; i < lights.size(); ++i) {
        pos[i] = lights[i].pos;
        col[i] = lights[i].color;
    }
    glUniform1i(p.lightCount, static_cast<GLint>(lights.size()));
    glUniform4fv(p.lightPos, kMaxLights, glm::value_ptr(pos[0]));
    glUniform4fv(p.lightColor, kMaxLights, glm::value_ptr(col[0]));
    glUniform3fv(p.ambSky, 1, glm::value_ptr(Vec3(sky)));
    glUniform3fv(p.ambGround, 1, glm::value_ptr(Vec3(ground)));
    glUniform1i(p.shadowLight, info.shadows ? shadowLight : -1);
    glUniform1f(p.shadowStrength, rs ? rs->shadowStrength : 0.65f);
    glUniform1f(p.shadowTexel, shadowTexel);
    glUniform1i(p.tex, 0);
    glUniform1i(p.shadowMap, 1);
}

void GlRenderer::Impl::drawMesh(const MeshDraw& d, const Material*& lastMat, GLuint& lastTex) {
    const MeshProgram& p = program(d.variant);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.model));
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
    glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
    if (d.morph) glUniform4fv(p.morph, 1, glm::value_ptr(d.weights));
    if (d.material != lastMat) {
        const Material& m = *d.material;
        glUniform4fv(p.color, 1, glm::value_ptr(m.color));
        glUniform3fv(p.emission, 1, glm::value_ptr(Vec3(m.emission)));
        const float smooth = std::clamp(m.smoothness, 0.0f, 1.0f);
        const float shin = std::exp2(smooth * 10.0f + 1.0f);
        glUniform1f(p.smooth, smooth);
        glUniform2f(p.shine, shin, (shin + 8.0f) / 25.1327f);
        glUniform1f(p.metal, std::clamp(m.metallic, 0.0f, 1.0f));
        glUniform4f(p.texST, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
        const GLuint t = texture(m.texture);
        if (t && t != lastTex) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, t);
            lastTex = t;
        }
        lastMat = d.material;
    }
    glFrontFace(glm::determinant(glm::mat3(d.model)) < 0 ? GL_CW : GL_CCW);
    glBindVertexArray(d.gpu->vao);
    glDrawElements(GL_TRIANGLES, d.gpu->indexCount, d.gpu->indexType, nullptr);
    ++info.drawCalls;
    info.triangles += d.gpu->indexCount / 3;
}

void GlRenderer::Impl::drawSprite(const SpriteDraw& s) {
    const SpriteRenderer& sr = *s.sprite;
    const PictureTexture* pic = picture(sr.sprite);
    const SpriteAtlas::Cell* cell = pic ? nullptr : spriteAtlas().find(sr.sprite);
    if (!pic && !cell) cell = spriteAtlas().find("rounded");
    const Mat4 model = s.model * glm::scale(Mat4(1.0f), Vec3(sr.size, 1.0f));
    Color tint = sr.color;
    if (sr.material) tint *= sr.material->color;
    glUseProgram(unlitProg);
    glUniformMatrix4fv(unlitViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(unlitModel, 1, GL_FALSE, glm::value_ptr(model));
    glUniform4fv(unlitUvRect, 1, glm::value_ptr(pic ? pic->uv : cell->uv));
    glUniform4fv(unlitTint, 1, glm::value_ptr(tint));
    glUniform1i(unlitTex, 0);
    glUniform1f(unlitPremultiplied, pic ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pic ? pic->tex : atlasTex);
    glBindVertexArray(quadVao);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    ++info.drawCalls;
}

void GlRenderer::Impl::drawParticles(const ParticleSystem& ps) {
    const auto& parts = ps.particles();
    if (parts.empty()) return;
    const Mat4 local = ps.worldSpace ? Mat4(1.0f) : ps.object()->localToWorld();
    Color tint = ps.material ? ps.material->color : Color(1.0f);
    GLuint tex = atlasTex;
    Vec4 uvRect(0, 0, 1, 1);
    if (ps.material && !ps.material->texture.empty()) {
        if (GLuint t = texture(ps.material->texture)) tex = t;
    }
    if (tex == atlasTex) {
        if (const PictureTexture* pic = picture(ps.sprite)) {
            tex = pic->tex;
            uvRect = pic->uv;
        } else {
            const SpriteAtlas::Cell* cell = spriteAtlas().find(ps.sprite);
            if (!cell) cell = spriteAtlas().find("soft");
            uvRect = cell->uv;
        }
    }
    dynVerts.clear();
    const glm::mat3 localDir = glm::mat3(local);
    for (const Particle& p : parts) {
        const float s = ps.sizeAt(p) * 0.5f;
        const Vec3 c = Vec3(local * Vec4(p.position, 1.0f));
        Vec3 r = camRight * s, u = camUp * s;
        Vec3 head = c, tail = c;
        if (ps.streak > 0.0f) {
            // Stretched along the velocity as the camera sees it, `s` wide across it.
            const Vec3 v = localDir * p.velocity * ps.streak;
            const Vec3 along = v - camForward * glm::dot(v, camForward);
            const float len = glm::length(along);
            if (len > 1e-5f) {
                const Vec3 dir = along / len;
                r = glm::normalize(glm::cross(camForward, dir)) * s;
                u = dir * s;
                tail = c - along;
            }
        }
        const Color col = ps.colorAt(p);
        const uint8_t cr = toByte(col.x), cg = toByte(col.y), cb = toByte(col.z);
        const uint8_t ca = toByte(col.w);
        const Vec3 corners[4] = {tail - r - u, tail + r - u, head + r + u, head - r + u};
        const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int k : {0, 1, 2, 0, 2, 3})
            dynVerts.push_back(
                {corners[k].x, corners[k].y, corners[k].z, uvs[k][0], uvs[k][1], cr, cg, cb, ca});
    }
    drawDynamic(tex, uvRect, tint, ps.additive);
}

// Draws dynVerts (world-space triangles) with the unlit program.
void GlRenderer::Impl::drawDynamic(GLuint tex, Vec4 uvRect, Color tint, bool additive) {
    glUseProgram(unlitProg);
    glUniformMatrix4fv(unlitViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(unlitModel, 1, GL_FALSE, glm::value_ptr(Mat4(1.0f)));
    glUniform4fv(unlitUvRect, 1, glm::value_ptr(uvRect));
    glUniform4fv(unlitTint, 1, glm::value_ptr(tint));
    glUniform1i(unlitTex, 0);
    glUniform1f(unlitPremultiplied, tex != atlasTex ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindVertexArray(dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
    const size_t bytes = dynVerts.size() * sizeof(UnlitVertex);
    if (bytes > dynCapacity) {
        dynCapacity = std::max(bytes, dynCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), dynVerts.data());
    if (additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(dynVerts.size()));
    if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ++info.drawCalls;
}

// A ribbon through the trail's points and its object's position, turned to face the camera along its length.
void GlRenderer::Impl::drawTrail(const TrailRenderer& t) {
    const int n = t.pointCount();
    if (n < 1) return;
    const float now = frameTime;
    auto at = [&](int i) { return i < n ? t.point(i).position : t.object()->position(); };
    auto ageOf = [&](int i) { return i < n ? now - t.point(i).birth : 0.0f; };
    const int count = n + 1; // the head follows the object between points
    dynVerts.clear();
    Vec3 prevL{0.0f}, prevR{0.0f};
    Color prevC{0.0f};
    for (int i = 0; i < count; ++i) {
        const Vec3 p = at(i);
        Vec3 dir = at(std::min(i + 1, count - 1)) - at(std::max(i - 1, 0));
        if (glm::dot(dir, dir) < 1e-12f) dir = camRight;
        Vec3 side = glm::cross(glm::normalize(dir), glm::normalize(camPos - p));
        if (glm::dot(side, side) < 1e-12f) side = camUp;
        side = glm::normalize(side) * (t.widthAt(ageOf(i)) * 0.5f);
        const Vec3 l = p - side, r = p + side;
        const Color c = t.colorAt(ageOf(i));
        if (i > 0) {
            const uint8_t c0[4] = {toByte(prevC.x), toByte(prevC.y), toByte(prevC.z), toByte(prevC.w)};
            const uint8_t c1[4] = {toByte(c.x), toByte(c.y), toByte(c.z), toByte(c.w)};
            const Vec3 q[4] = {prevL, prevR, r, l};
            const uint8_t* qc[4] = {c0, c0, c1, c1};
            for (int k : {0, 1, 2, 0, 2, 3})
                dynVerts.push_back(
                    {q[k].x, q[k].y, q[k].z, 0.5f, 0.5f, qc[k][0], qc[k][1], qc[k][2], qc[k][3]});
        }
        prevL = l;
        prevR = r;
        prevC = c;
    }
    if (dynVerts.empty()) return;
    drawDynamic(whiteTex, Vec4(0, 0, 1, 1), t.material ? t.material->color : Color(1.0f), false);
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] UI pass

void GlRenderer::Impl::uiQuad(const UiRect& r, const UiRect& clip, Color c, float mode, Vec4 uv, float radius,
                              float soft, float edge, GLuint tex) {
    if (c.w <= 0.0f || r.max.x <= r.min.x || r.max.y <= r.min.y) return;
    const GLuint needs = mode > 3.5f ? tex : (mode > 0.5f && mode < 1.5f) ? atlasTex : 0;
    if (uiBatches.empty() || uiBatches.back().clip.min != clip.min || uiBatches.back().clip.max != clip.max ||
        (needs && uiBatches.back().tex && uiBatches.back().tex != needs))
        uiBatches.push_back({uiVerts.size() / 4, 0, clip, 0});
    if (needs) uiBatches.back().tex = needs;
    ++uiBatches.back().quads;
    const Vec2 center = r.center(), half = r.size() * 0.5f;
    // The shape's extent; the quad may be wider (shadows) or cut (fills), the shape stays put.
    const Vec2 shape = mode > 2.5f ? half - Vec2(soft) : half;
    const uint8_t cr = toByte(c.x), cg = toByte(c.y), cb = toByte(c.z), ca = toByte(c.w);
    const Vec2 corners[4] = {{r.min.x, r.min.y}, {r.max.x, r.min.y}, {r.max.x, r.max.y}, {r.min.x, r.max.y}};
    const Vec2 uvs[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
    for (int k = 0; k < 4; ++k) {
        UiVertex v;
        v.x = corners[k].x;
        v.y = corners[k].y;
        v.u = uvs[k].x;
        v.v = uvs[k].y;
        v.r = cr;
        v.g = cg;
        v.b = cb;
        v.a = ca;
        v.lx = corners[k].x - center.x;
        v.ly = corners[k].y - center.y;
        v.hw = shape.x;
        v.hh = shape.y;
        v.radius = std::min(radius, std::min(shape.x, shape.y));
        v.soft = soft;
        v.mode = mode;
        v.edge = edge;
        uiVerts.push_back(v);
    }
}

void GlRenderer::Impl::uiText(const Text& t, const UiNode& n, const UiRect& rect, Color tint) {
    if (t.text.empty()) return;
    if (!fontTried) {
        fontTried = true;
        const std::string path = findFontFile();
        if (path.empty() || !font.load(path)) {
            Log::write("No font found (DejaVuSans.ttf); text is not drawn");
        } else {
            fontTex = makeTexture2D(font.atlas(), false, false);
        }
    }
    if (!font.loaded()) return;
    const float px = t.fontSize * n.scale.y;
    font.layout(t.text, px, rect, t.alignment, t.wrap, glyphs);
    const Color c = t.color * tint;
    // Quads reach past the glyph outline by the distance field's padding; that is what the edge value
    // expects.
    if (t.outline)
        for (const GlyphQuad& g : glyphs)
            uiQuad({g.min, g.max}, n.clip, Color(0.1f, 0.1f, 0.15f, c.w * 0.85f), 2.0f, g.uv, 0, 0,
                   Font::kEdge - 0.16f);
    for (const GlyphQuad& g : glyphs)
        uiQuad({g.min, g.max}, n.clip, c, 2.0f, g.uv, 0, 0, Font::kEdge);
}

void GlRenderer::Impl::drawUi(World& w, int width, int height) {
    Ui* ui = w.findSystem<Ui>();
    if (!ui) return;
    ui->layout();
    uiVerts.clear();
    uiBatches.clear();
    const auto& nodes = ui->nodes();
    const Vec4 noUv(0, 0, 1, 1);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const UiNode& n = nodes[i];
        // A pressed button (or one above) shrinks a little and darkens, with everything on it.
        UiRect rect = n.rect;
        Color tint(1.0f);
        for (int k = static_cast<int>(i); k >= 0; k = nodes[k].parent)
            if (Button* b = nodes[k].button; b && b->pressed()) {
                const Vec2 c = nodes[k].rect.center();
                rect.min = c + (rect.min - c) * 0.96f;
                rect.max = c + (rect.max - c) * 0.96f;
                tint = b->pressedTint;
                break;
            }
        if (Button* b = n.button; b && !b->interactable) tint.w *= 0.5f;
        const float s = n.scale.y;
        if (const Image* img = n.image) {
            Color c = img->color * tint;
            const SpriteAtlas::Cell* cell = nullptr;
            float radius = img->cornerRadius * s;
            const std::string& sp = img->sprite;
            const Vec2 sz = rect.size();
            const float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
            auto shadow = [&](const UiRect& r, float shadowRadius) {
                if (!img->shadow) return;
                const float soft = 10.0f * s;
                UiRect sr{r.min - Vec2(soft) + Vec2(0, -8.0f * s), r.max + Vec2(soft) + Vec2(0, -8.0f * s)};
                uiQuad(sr, n.clip, Color(0.05f, 0.05f, 0.12f, 0.22f * c.w), 3.0f, noUv, shadowRadius, soft);
            };
            if (const PictureTexture* pic = picture(sp)) {
                // A picture in full colour times the image's colour, clipped by its rounding; its shadow
                // follows the rounded rect, and preserveAspect keeps the picture's own proportions.
                UiRect r = rect;
                if (img->preserveAspect) {
                    const Vec2 fit = sz.x > sz.y * pic->aspect ? Vec2(sz.y * pic->aspect, sz.y)
                                                               : Vec2(sz.x, sz.x / pic->aspect);
                    r.min = rect.center() - fit * 0.5f;
                    r.max = rect.center() + fit * 0.5f;
                }
                shadow(r, radius);
                const UiRect clip =
                    fill < 1.0f ? n.clip.intersect({r.min, Vec2(r.min.x + r.size().x * fill, r.max.y)})
                                : n.clip;
                uiQuad(r, clip, c, 4.0f, pic->uv, radius, 0, 0.5f, pic->tex);
            } else {
                if (sp.empty() || sp == "rect" || sp == "square") {
                } else if (sp == "rounded") {
                    if (radius <= 0.0f) radius = std::min(sz.x, sz.y) * 0.2f;
                } else if (sp == "circle" || sp == "pill") {
                    radius = std::min(sz.x, sz.y) * 0.5f;
                } else if (!(cell = spriteAtlas().find(sp))) {
                    if (radius <= 0.0f) radius = std::min(sz.x, sz.y) * 0.2f;
                }
                UiRect r = rect;
                if (cell && img->preserveAspect) {
                    const float side = std::min(sz.x, sz.y);
                    r.min = rect.center() - Vec2(side * 0.5f);
                    r.max = rect.center() + Vec2(side * 0.5f);
                }
                shadow(r, cell ? std::min(sz.x, sz.y) * 0.5f : radius);
                if (cell) {
                    Vec4 uv = cell->uv;
                    UiRect q = r;
                    q.max.x = r.min.x + r.size().x * fill;
                    uv.z = uv.x + (uv.z - uv.x) * fill;
                    uiQuad(q, n.clip, c, 1.0f, uv, 0, 0);
                } else if (fill < 1.0f) {
                    // The shape keeps its full rounded outline; only the part up to the fill shows.
                    const UiRect clip = n.clip.intersect({r.min, Vec2(r.min.x + r.size().x * fill, r.max.y)});
                    uiQuad(r, clip, c, 0.0f, noUv, radius, 0);
                } else {
                    uiQuad(r, n.clip, c, 0.0f, noUv, radius, 0);
                }
            }
        }
        if (const Slider* sl = n.slider) {
            const Vec2 sz = rect.size();
            const float knob = sz.y * 0.45f;
            const float x0 = rect.min.x + knob, x1 = rect.max.x - knob, cy = rect.center().y;
            const float th = sz.y * 0.16f;
            const float t = std::clamp(sl->normalizedValue(), 0.0f, 1.0f);
            const float kx = x0 + (x1 - x0) * t;
            uiQuad({{x0 - th, cy - th}, {x1 + th, cy + th}}, n.clip, sl->trackColor * tint, 0, noUv, th, 0);
            uiQuad({{x0 - th, cy - th}, {kx, cy + th}}, n.clip, sl->fillColor * tint, 0, noUv, th, 0);
            const float soft = knob * 0.25f;
            uiQuad({{kx - knob - soft, cy - knob - soft - knob * 0.12f},
                    {kx + knob + soft, cy + knob + soft - knob * 0.12f}},
                   n.clip, Color(0.05f, 0.05f, 0.12f, 0.25f * tint.w), 3.0f, noUv, knob, soft);
            uiQuad({{kx - knob, cy - knob}, {kx + knob, cy + knob}}, n.clip, sl->knobColor * tint, 0, noUv,
                   knob, 0);
        }
        if (const Text* tx = n.text) uiText(*tx, n, rect, tint);
    }
    info.uiQuads = static_cast<int>(uiVerts.size() / 4);
    if (uiVerts.empty()) return;

    const size_t quads = uiVerts.size() / 4;
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts.size() * sizeof(UiVertex)), uiVerts.data(),
                 GL_STREAM_DRAW);
    if (quads > uiQuadCapacity) {
        uiQuadCapacity = std::max(quads, uiQuadCapacity * 2);
        std::vector<uint32_t> idx(uiQuadCapacity * 6);
        for (size_t q = 0; q < uiQuadCapacity; ++q) {
            const uint32_t b = static_cast<uint32_t>(q * 4);
            const uint32_t tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(tri, tri + 6, &idx[q * 6]);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                     idx.data(), GL_STATIC_DRAW);
    }
    glUseProgram(uiProg);
    glUniform2f(uiScreen, float(width), float(height));
    glUniform1i(uiAtlas, 0);
    glUniform1i(uiFont, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTex);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fontTex ? fontTex : whiteTex);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GLuint bound = atlasTex;
    for (const UiBatch& b : uiBatches) {
        const bool full =
            b.clip.min.x <= 0 && b.clip.min.y <= 0 && b.clip.max.x >= width && b.clip.max.y >= height;
        if (full) {
            glDisable(GL_SCISSOR_TEST);
        } else {
            const int x0 = static_cast<int>(std::floor(b.clip.min.x)),
                      y0 = static_cast<int>(std::floor(b.clip.min.y));
            const int x1 = static_cast<int>(std::ceil(b.clip.max.x)),
                      y1 = static_cast<int>(std::ceil(b.clip.max.y));
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        }
        const GLuint tex = b.tex ? b.tex : atlasTex;
        if (tex != bound) glBindTexture(GL_TEXTURE_2D, bound = tex);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads * 6), GL_UNSIGNED_INT,
                       (void*)(b.firstQuad * 6 * sizeof(uint32_t)));
        ++info.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
}

// ---------------------------------------------------------------------------------------------------
// GlRenderer

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::init(bool desktopGl) {
    if (impl_->ok) return true;
    return impl_->init(desktopGl);
}

void GlRenderer::shutdown() {
    if (impl_->ok) impl_->shutdown();
}

bool GlRenderer::ready() const {
    return impl_->ok;
}

const GlRenderer::FrameInfo& GlRenderer::lastFrame() const {
    return impl_->info;
}

// The frame's lists and camera: what both render() and renderDepthOnly() draw from. Null without a camera.
const Camera* GlRenderer::Impl::beginFrame(World& w) {
    Impl& r = *this;
    ++r.frame;
    r.info = FrameInfo{};
    r.opaque.clear();
    r.transparentMeshes.clear();
    r.sprites.clear();
    r.particleSystems.clear();
    r.trails.clear();
    r.frameTime = w.time().time;
    r.transparent.clear();
    r.lights.clear();

    const Camera* cam = w.mainCamera();
    if (cam) {
        r.view = cam->view();
        r.proj = cam->projection();
        r.viewProj = r.proj * r.view;
        const Mat4 t = glm::transpose(r.viewProj);
        const Vec4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (int i = 0; i < 6; ++i)
            r.frustum[i] = planes[i] / std::max(glm::length(Vec3(planes[i])), 1e-12f);
        r.camPos = cam->object()->position();
        r.camRight = cam->object()->right();
        r.camUp = cam->object()->up();
        r.camForward = cam->object()->forward();
        for (Object* root : w.roots())
            r.gather(w, *root);
        r.collectLights(w);
        for (auto* list : {&r.opaque, &r.transparentMeshes})
            for (MeshDraw& d : *list) {
                d.gpu = &r.gpuMesh(*d.mesh);
                d.variant =
                    (d.morph ? 1 : 0) | (d.gpu->colors ? 2 : 0) | (r.texture(d.material->texture) ? 4 : 0);
            }
    }
    return cam;
}

void GlRenderer::renderDepthOnly(World& w, int width, int height, unsigned framebuffer) {
    Impl& r = *impl_;
    if (!r.ok || width <= 0 || height <= 0) return;
    const Camera* cam = r.beginFrame(w);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (cam) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        std::sort(r.opaque.begin(), r.opaque.end(),
                  [](const MeshDraw& a, const MeshDraw& b) { return a.depth < b.depth; });
        for (int variant = 0; variant < 2; ++variant) {
            const DepthProgram& p = r.depthProg[variant];
            glUseProgram(p.id);
            glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(r.viewProj));
            for (const MeshDraw& d : r.opaque) {
                if (!d.visible || d.morph != (variant == 1)) continue;
                glFrontFace(glm::determinant(glm::mat3(d.model)) < 0 ? GL_CW : GL_CCW);
                glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.model));
                if (variant) glUniform4fv(p.morph, 1, glm::value_ptr(d.weights));
                glBindVertexArray(d.gpu->vao);
                glDrawElements(GL_TRIANGLES, d.gpu->indexCount, d.gpu->indexType, nullptr);
                ++r.info.drawCalls;
                r.info.triangles += static_cast<int>(d.gpu->indexCount / 3);
            }
        }
        glFrontFace(GL_CCW);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    glBindVertexArray(0);
    if (r.frame % 120 == 0) r.evictMeshes();
}

void GlRenderer::render(World& w, int width, int height, unsigned framebuffer) {
    Impl& r = *impl_;
    if (!r.ok || width <= 0 || height <= 0) return;
    const Camera* cam = r.beginFrame(w);
    if (cam) r.shadowPass(w);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam) r.drawBackground(nullptr, width, height);

    if (cam) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, r.shadowTex);
        glActiveTexture(GL_TEXTURE0);
        // Near first, so hidden pixels are rejected before shading.
        std::sort(r.opaque.begin(), r.opaque.end(), [](const MeshDraw& a, const MeshDraw& b) {
            if (a.variant != b.variant) return a.variant < b.variant;
            return a.depth < b.depth;
        });
        for (int variant = 0; variant < 8; ++variant) {
            const Material* lastMat = nullptr;
            GLuint lastTex = 0;
            bool set = false;
            for (const MeshDraw& d : r.opaque) {
                if (d.variant != variant || !d.visible) continue;
                if (!set) {
                    r.setFrameUniforms(r.program(variant), w);
                    set = true;
                }
                r.drawMesh(d, lastMat, lastTex);
            }
        }
        r.drawBackground(cam, width, height);

        // Transparent things, far to near; sprites by sorting order first.
        for (size_t i = 0; i < r.transparentMeshes.size(); ++i)
            r.transparent.push_back({0, static_cast<int>(i), 0, r.transparentMeshes[i].depth});
        for (size_t i = 0; i < r.sprites.size(); ++i) {
            const Vec3 p = Vec3(r.sprites[i].model[3]);
            r.transparent.push_back(
                {1, static_cast<int>(i), r.sprites[i].sprite->sortingOrder, (r.view * Vec4(p, 1.0f)).z});
        }
        for (size_t i = 0; i < r.particleSystems.size(); ++i) {
            const Vec3 p = r.particleSystems[i]->object()->position();
            r.transparent.push_back({2, static_cast<int>(i), 0, (r.view * Vec4(p, 1.0f)).z});
        }
        for (size_t i = 0; i < r.trails.size(); ++i) {
            const Vec3 p = r.trails[i]->object()->position();
            r.transparent.push_back({3, static_cast<int>(i), 0, (r.view * Vec4(p, 1.0f)).z});
        }
        std::sort(r.transparent.begin(), r.transparent.end(),
                  [](const TransparentItem& a, const TransparentItem& b) {
                      if (a.order != b.order) return a.order < b.order;
                      return a.depth > b.depth;
                  });
        if (!r.transparent.empty()) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            int meshVariant = -1;
            for (const TransparentItem& t : r.transparent) {
                if (t.kind == 0) {
                    const MeshDraw& d = r.transparentMeshes[t.index];
                    const int v = d.variant;
                    glDepthMask(GL_FALSE);
                    glEnable(GL_CULL_FACE);
                    const Material* lastMat = nullptr;
                    GLuint lastTex = 0;
                    if (v != meshVariant)
                        r.setFrameUniforms(r.program(v), w);
                    else
                        glUseProgram(r.program(v).id);
                    meshVariant = v;
                    r.drawMesh(d, lastMat, lastTex);
                } else {
                    glDepthMask(GL_FALSE);
                    glDisable(GL_CULL_FACE);
                    meshVariant = -1;
                    if (t.kind == 1)
                        r.drawSprite(r.sprites[t.index]);
                    else if (t.kind == 2)
                        r.drawParticles(*r.particleSystems[t.index]);
                    else
                        r.drawTrail(*r.trails[t.index]);
                }
            }
            glDepthMask(GL_TRUE);
            glFrontFace(GL_CCW);
        }
    }

    r.drawUi(w, width, height);
    glBindVertexArray(0);
    if (r.frame % 120 == 0) {
        r.evictMeshes();
        r.evictPictures();
    }
}

} // namespace fb
