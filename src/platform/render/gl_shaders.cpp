// Shader sources of every pass and the program builder.
// [SECTION] mesh: the game material (lit, shadowed) and its depth-only twin
// [SECTION] background, unlit (sprites, particles, trails), UI
// [SECTION] building programs
#include "platform/render/gl_shaders.h"

#include "platform/core/log.h"
#include "platform/render/program_cache.h"

#include <string>

namespace fb::gl {

// ---------------------------------------------------------------------------------------------------
// [SECTION] mesh. GLSL ES 3.00 bodies; the version line is chosen at build time.

const char* const kMeshVS = R"(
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
#if SHADOW_LIGHT >= 0
// The light's view is orthographic, so its coordinates are linear across a triangle: made here, once a
// vertex, instead of a matrix product every pixel.
uniform mat4 uShadowMat;
uniform float uShadowOffset;
out vec3 vShadow;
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
#if SHADOW_LIGHT >= 0
    vShadow = (uShadowMat * vec4(w.xyz + vNormal * uShadowOffset, 1.0)).xyz;
#endif
}
)";

// Specialised by the frame's lights: NDIR directional lights first, then NPOINT point lights, SHADOW_LIGHT
// the index of the one the shadow map is drawn from (-1: none). Fixed counts unroll the light loop and drop
// the branches a software rasteriser would otherwise run for every pixel.
const char* const kMeshFS = R"(
in vec3 vWorld;
in vec3 vNormal;
#ifdef TEX
in vec2 vUv;
#endif
#ifdef VCOLOR
in vec4 vColor;
#endif
layout(location = 0) out vec4 oColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSmooth;
uniform vec2 uShine; // Blinn-Phong exponent and its energy normalisation, from the smoothness
uniform float uMetal;
uniform sampler2D uTex;
uniform vec3 uCamPos;
uniform vec4 uLightPos[4];   // towards a directional light (w 0), or a point light's position (w 1)
uniform vec4 uLightColor[4]; // rgb times intensity, range
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform float uShadowStrength;
#if SHADOW_LIGHT >= 0
in vec3 vShadow; // in the shadow map: uv and depth, pushed out along the normal against acne
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowTexel;

float shadowFactor() {
    vec3 s = vShadow;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float t = uShadowTexel;
    float sum = texture(uShadowMap, vec3(s.xy + vec2(-t, -t), s.z));
    sum += texture(uShadowMap, vec3(s.xy + vec2(t, -t), s.z));
    sum += texture(uShadowMap, vec3(s.xy + vec2(-t, t), s.z));
    sum += texture(uShadowMap, vec3(s.xy + vec2(t, t), s.z));
    return sum * 0.25;
}
#endif

// One light's diffuse and gloss, before its colour.
vec3 lit(vec3 N, vec3 V, vec3 L, vec3 diffuseColor, vec3 F) {
    float NL = dot(N, L);
    // Wrapped diffuse: the soft terminator of silicone and felt.
    float diff = clamp((NL + 0.3) / 1.3, 0.0, 1.0);
    vec3 H = normalize(L + V);
    float specular = uShine.y * pow(max(dot(N, H), 1e-4), uShine.x) * clamp(NL * 4.0, 0.0, 1.0);
    return diffuseColor * diff + F * specular;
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
    float shadow = 1.0;
#if SHADOW_LIGHT >= 0
    // Where the surface turns from the light the map only repeats what the wrapped diffuse already says, in
    // texel steps along the silhouette: fade it out there, so the terminator stays smooth.
    float nl = dot(N, uLightPos[SHADOW_LIGHT].xyz);
    if (nl > 0.0) shadow = mix(1.0, shadowFactor(), smoothstep(0.0, 0.1, nl));
#endif
    vec3 col = vec3(0.0);
#if NDIR > 0
    for (int i = 0; i < NDIR; ++i) {
        float s = (i == SHADOW_LIGHT) ? mix(1.0, shadow, uShadowStrength) : 1.0;
        col += uLightColor[i].rgb * s * lit(N, V, uLightPos[i].xyz, diffuseColor, F);
    }
#endif
#if NPOINT > 0
    for (int i = NDIR; i < NDIR + NPOINT; ++i) {
        vec3 d = uLightPos[i].xyz - vWorld;
        float dist = length(d);
        float x = clamp(1.0 - dist / max(uLightColor[i].w, 1e-3), 0.0, 1.0);
        col += uLightColor[i].rgb * (x * x) * lit(N, V, d / max(dist, 1e-4), diffuseColor, F);
    }
#endif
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

// Repeats the position half of kMeshVS, so a morphed mesh casts the shadow of the shape that is
// drawn; a change to the morph sum there belongs here too. The offsets keep the same locations, 4
// to 7, so one vertex array serves both programs. With uMorph.x at 0.5, a vertex at height 1 whose
// first offset is 0.4 up lands at 1.2.
const char* const kDepthVS = R"(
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

// Depth is written by the fixed part of the pipeline, so the body is empty, but an ES program does
// not link without a fragment stage.
const char* const kDepthFS = R"(
void main() {}
)";

// ---------------------------------------------------------------------------------------------------
// [SECTION] background, unlit, UI

const char* const kBgVS = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vUv = p * 0.5 + 0.5;
    // On the far plane: drawn after the opaque scene, it only shades what nothing covers.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// A vertical gradient plus a faint glow centred a little above the middle. uAspect scales x so the
// glow is round on a wide view; it adds 0.045 at its centre and nothing from 0.75 view heights
// outwards. The hash then shifts each pixel by at most half an 8-bit step, which breaks up
// banding: pixel (0, 0) hashes to 0 and gets -0.5/255, while low bits of 255 give +0.5/255.
const char* const kBgFS = R"(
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

// uUvRect holds the texture corner for aUv (0, 0) in xy and the one for (1, 1) in zw, so one unit
// quad can show any cell: with (0.25, 0.5, 0.5, 0.75), aUv (1, 0) samples (0.5, 0.5). Vertices
// that carry final coordinates need the rectangle (0, 0, 1, 1). The locations differ from the mesh
// programs' and must match the UnlitVertex layout set up in Impl::init.
const char* const kUnlitVS = R"(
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

// At uPremultiplied 1 the colour is divided by its alpha, so a stored 0.25 at alpha 0.5 becomes
// 0.5 again; at 0 the divisor is 1. The floor of 1e-4 avoids dividing by zero in empty texels. The
// output is not multiplied by alpha again, so blending has to do that. Pixels below 0.003, less
// than one 8-bit step, are dropped and write no depth either.
const char* const kUnlitFS = R"(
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

// Positions are in the units of uScreen with y growing upwards: on an 800 by 600 screen (400, 600)
// becomes (0, 1), the middle of the top edge. The other attributes pass through, and kUiFS reads
// them by kind: vShape as half size, corner radius and softness, vMode.y as the threshold of the
// text's distance field.
const char* const kUiVS = R"(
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

// One program per UI_KIND (UiQuad::Kind): a software rasteriser runs every branch of an if for every pixel,
// so one shader for all kinds cost each pixel all five.
const char* const kUiFS = R"(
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
#if UI_KIND == 0
    c.w *= clamp(0.5 - sdRound(vLocal, vShape.xy, vShape.z), 0.0, 1.0);
#elif UI_KIND == 1
    c *= texture(uAtlas, vUv);
#elif UI_KIND == 2
    float d = texture(uFont, vUv).r;
    float w = max(fwidth(d) * 0.75, 1e-4);
    c.w *= smoothstep(vMode.y - w, vMode.y + w, d);
#elif UI_KIND == 3
    c.w *= 1.0 - smoothstep(-vShape.w, vShape.w, sdRound(vLocal, vShape.xy, vShape.z));
#else
    // A picture (premultiplied), clipped by the image's rounding.
    vec4 t = texture(uAtlas, vUv);
    c *= vec4(t.rgb / max(t.a, 1e-4), t.a);
    c.w *= clamp(0.5 - sdRound(vLocal, vShape.xy, vShape.z), 0.0, 1.0);
#endif
    if (c.w < 0.002) discard;
    oColor = c;
}
)";

// ---------------------------------------------------------------------------------------------------
// [SECTION] building programs

namespace {

// Returns a shader the caller must delete, or 0 after logging the driver's message, with nothing
// left to free.
GLuint compileShader(GLenum type, const std::string& src) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    // Without a length array GL reads up to the terminating zero and copies the text, so src need
    // not outlive this call.
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, with the last byte held back, so the text is terminated even if the driver
        // writes nothing.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        Log::write(std::string("Shader did not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

// Needs a current GL context. The caller owns the program returned, whether it came from the cache
// or was linked here, and looks up uniforms itself. On failure, what was made along the way is
// deleted before 0 is returned.
GLuint buildProgram(bool desktop, const char* vs, const char* fs, const char* defines) {
    // The version line must come before everything but blanks and comments, so it cannot live in
    // the shared sources. ES gives fragment floats no default precision; without the precision
    // lines those shaders would not compile there.
    const std::string head =
        desktop ? std::string("#version 330 core\n")
                : std::string("#version 300 es\nprecision highp float;\nprecision highp int;\n");
    // Defines go after the version line and before the source, whose #if tests read them; several
    // need a newline after each. The full text also goes to the cache, so a build with MORPH and
    // one without are never looked up by the same text.
    const std::string vsText = head + defines + vs, fsText = head + defines + fs;
    // Linked before from these very sources: the driver's binary of it, when kept and still good.
    if (GLuint kept = ProgramCache::load(vsText, fsText)) return kept;
    // Both stages are compiled before either is checked, so one run logs the errors of both.
    GLuint v = compileShader(GL_VERTEX_SHADER, vsText);
    GLuint f = compileShader(GL_FRAGMENT_SHADER, fsText);
    if (!v || !f) {
        // One stage may have compiled while the other failed, and it would leak here.
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    // Decided before linking because the hint below only affects a later link. The same answer
    // guards storing the binary, so a program linked without the hint is not offered to the cache.
    const bool keep = !ProgramCache::folder().empty() && ProgramCache::driverKeeps();
    if (keep) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(p);
    // An attached shader is only marked for deletion and goes with its program, so this is right
    // before the link result is known and covers both outcomes.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    // Stages that compile alone can still fail together, for example when a varying has a
    // different type in each.
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        Log::write(std::string("Shader program did not link: ") + log);
        glDeleteProgram(p);
        return 0;
    }
    // Stored only after a good link, under the same two texts that load was asked for, so the next
    // build of this variant can find it.
    if (keep) ProgramCache::keep(p, vsText, fsText);
    return p;
}

} // namespace fb::gl
