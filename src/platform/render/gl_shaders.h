// GLSL ES 3.00 sources of the renderer's programs (the version line is prepended when built, so the same text
// serves GLES 3 / WebGL 2 and desktop GL 3.3 core), the builder, and the uniform tables of the mesh programs.
#pragma once
#include <GLES3/gl3.h>

namespace fb::gl {

// The game material: defines MORPH (blend shapes), VCOLOR (vertex colours), TEX (a texture) pick variants,
// and NDIR, NPOINT, SHADOW_LIGHT the lights it is lit by (see kMeshFS).
extern const char* const kMeshVS;
extern const char* const kMeshFS;
// Depth only: the shadow map and the benchmark's depth pass. MORPH as above.
extern const char* const kDepthVS;
extern const char* const kDepthFS;
// The camera's background gradient, drawn on the far plane.
extern const char* const kBgVS;
extern const char* const kBgFS;
// Sprites, particles and trails: textured, tinted, unlit.
extern const char* const kUnlitVS;
extern const char* const kUnlitFS;
// UI quads: rounded shapes, atlas cells, distance-field text, soft shadows, pictures.
extern const char* const kUiVS;
extern const char* const kUiFS;

// A linked program of `vs` and `fs` behind the version line and `defines`; 0 (with a log line) when either
// stage does not compile or the program does not link. Kept programs (program_cache.h) are linked from their
// binaries when good, and programs built here are kept.
GLuint buildProgram(bool desktop, const char* vs, const char* fs, const char* defines = "");

struct MeshProgram {
    GLuint id = 0;
    GLint model, viewProj, normalMat, shadowMat, shadowOffset, texST, morph;
    GLint color, emission, smooth, shine, metal, tex, camPos, lightPos, lightColor;
    GLint ambSky, ambGround, shadowMap, shadowStrength, shadowTexel;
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
        lightPos = u("uLightPos");
        lightColor = u("uLightColor");
        ambSky = u("uAmbSky");
        ambGround = u("uAmbGround");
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

} // namespace fb::gl
