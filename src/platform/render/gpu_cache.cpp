// GPU resources: programs, meshes (with their shadow copies and blend shapes), procedural textures and
// registered pictures, each made on first use and dropped when unused for a while.
// [SECTION] init / shutdown
// [SECTION] mesh and UI programs, built on first use
// [SECTION] textures and pictures
// [SECTION] meshes
#include "platform/core/log.h"
#include "platform/render/pictures.h"
#include "platform/render/renderer_impl.h"

#include <cstring>

namespace fb {

using namespace gl;

namespace gl {

void deleteGpuMesh(GpuMesh& g) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    if (g.mvbo) glDeleteBuffers(1, &g.mvbo);
}

const Material& defaultMaterial() {
    static const Material m = [] {
        Material d;
        d.name = "Default";
        d.color = Color(0.9f, 0.9f, 0.92f, 1.0f);
        return d;
    }();
    return m;
}

} // namespace gl

// ---------------------------------------------------------------------------------------------------
// [SECTION] init / shutdown

bool GlRenderer::Impl::init(bool desktopGl) {
    desktop = desktopGl;
    // One mesh program now, to know the shaders build here: one directional light with a shadow, the most
    // common lighting. The others are built as frames need them.
    useLights(1 | 1 << 6);
    fallbackProg = &program(0);
    // What every frame draws; the shadow map's and the sprites' programs are built by the first frame that
    // draws with them.
    bgProg = buildProgram(desktop, kBgVS, kBgFS);
    const GLuint uiShapes = uiProgram(UiQuad::Shape).id;
    if (!fallbackProg->id || !bgProg || !uiShapes) {
        shutdown();
        return false;
    }
    bgTop = glGetUniformLocation(bgProg, "uTop");
    bgBottom = glGetUniformLocation(bgProg, "uBottom");
    bgAspect = glGetUniformLocation(bgProg, "uAspect");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);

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
    shadowSize = 512; // fitted to each frame's view before it is drawn (shadow_pass.cpp)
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
    atlasTex = makeTexture2D(spriteAtlasImage(), true, false);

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
    for (auto& [key, p] : meshProgs)
        if (p.id) glDeleteProgram(p.id);
    meshProgs.clear();
    std::fill(std::begin(frameProgs), std::end(frameProgs), nullptr);
    fallbackProg = nullptr;
    lightKey = -1;
    for (auto& p : depthProg)
        if (p.id) glDeleteProgram(p.id), p.id = 0;
    depthTried[0] = depthTried[1] = unlitTried = false;
    for (GLuint* p : {&bgProg, &unlitProg})
        if (*p) glDeleteProgram(*p), *p = 0;
    for (UiProgram& p : uiProgs) {
        if (p.id) glDeleteProgram(p.id);
        p = UiProgram{};
    }
    for (auto& [id, g] : meshes)
        deleteGpuMesh(g);
    meshes.clear();
    for (auto& [name, t] : textures)
        glDeleteTextures(1, &t.tex);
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

// ---------------------------------------------------------------------------------------------------
// [SECTION] mesh programs

void GlRenderer::Impl::useLights(int key) {
    if (key == lightKey) return;
    lightKey = key;
    std::fill(std::begin(frameProgs), std::end(frameProgs), nullptr);
}

const MeshProgram& GlRenderer::Impl::program(int variant) {
    if (const MeshProgram* p = frameProgs[variant]) return *p;
    MeshProgram& p = meshProgs[variant | lightKey << 3];
    if (!p.id) {
        std::string defs;
        if (variant & 1) defs += "#define MORPH 1\n";
        if (variant & 2) defs += "#define VCOLOR 1\n";
        if (variant & 4) defs += "#define TEX 1\n";
        defs += "#define NDIR " + std::to_string(lightKey & 7) + "\n";
        defs += "#define NPOINT " + std::to_string(lightKey >> 3 & 7) + "\n";
        defs += "#define SHADOW_LIGHT " + std::to_string((lightKey >> 6) - 1) + "\n";
        p.id = buildProgram(desktop, kMeshVS, kMeshFS, defs.c_str());
        if (!p.id) { // logged; the first one still draws the shape
            meshProgs.erase(variant | lightKey << 3);
            if (!fallbackProg) return meshProgs[0]; // at init: an empty one, and init fails
            frameProgs[variant] = fallbackProg;
            return *fallbackProg;
        }
        p.locate();
    }
    frameProgs[variant] = &p;
    return p;
}

const DepthProgram* GlRenderer::Impl::depth(int variant) {
    DepthProgram& p = depthProg[variant];
    if (!depthTried[variant]) { // one try: a program that does not build is logged once, and left out
        depthTried[variant] = true;
        p.id = buildProgram(desktop, kDepthVS, kDepthFS, variant ? "#define MORPH 1\n" : "");
        if (p.id) p.locate();
    }
    return p.id ? &p : nullptr;
}

bool GlRenderer::Impl::unlit() {
    if (!unlitTried) {
        unlitTried = true;
        unlitProg = buildProgram(desktop, kUnlitVS, kUnlitFS);
        unlitModel = glGetUniformLocation(unlitProg, "uModel");
        unlitViewProj = glGetUniformLocation(unlitProg, "uViewProj");
        unlitUvRect = glGetUniformLocation(unlitProg, "uUvRect");
        unlitTex = glGetUniformLocation(unlitProg, "uTex");
        unlitTint = glGetUniformLocation(unlitProg, "uTint");
        unlitPremultiplied = glGetUniformLocation(unlitProg, "uPremultiplied");
    }
    return unlitProg != 0;
}

const GlRenderer::Impl::UiProgram& GlRenderer::Impl::uiProgram(int kind) {
    kind = std::clamp(kind, 0, static_cast<int>(std::size(uiProgs)) - 1);
    UiProgram& p = uiProgs[kind];
    if (p.tried) return p;
    p.tried = true; // a kind that does not build is logged once and not drawn
    const std::string defs = "#define UI_KIND " + std::to_string(kind) + "\n";
    p.id = buildProgram(desktop, kUiVS, kUiFS, defs.c_str());
    if (!p.id) return p;
    p.screen = glGetUniformLocation(p.id, "uScreen");
    p.atlas = glGetUniformLocation(p.id, "uAtlas");
    p.font = glGetUniformLocation(p.id, "uFont");
    return p;
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] textures and pictures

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
    if (mipmaps) mipmap(img);
    return t;
}

void GlRenderer::Impl::mipmap(const Image2D& base) {
    // Made here rather than by glGenerateMipmap: a software rasteriser generates the code of a blit for each
    // new texture shape, tens of milliseconds each and in every process (its disk cache never keeps them).
    // The levels are byte for byte what that blit made of an exact halving; any other shape is left to it.
    if (base.channels != 4 || base.data.size() != static_cast<size_t>(base.width) * base.height * 4 ||
        !halvesExactly(base)) {
        glGenerateMipmap(GL_TEXTURE_2D);
        return;
    }
    // Scratch of this upload's own: kept, it would hold the largest level ever made.
    Image2D scratch[2];
    const Image2D* from = &base;
    for (int level = 1; from->width > 1 || from->height > 1; ++level) {
        Image2D& to = scratch[level & 1];
        halveImage(*from, to);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, to.width, to.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     to.data.data());
        from = &to;
    }
}

GLuint GlRenderer::Impl::texture(const std::string& name) {
    if (name.empty()) return 0;
    if (const PictureTexture* p = picture(name)) return p->tex;
    if (auto it = textures.find(name); it != textures.end()) {
        it->second.lastUsed = frame;
        return it->second.tex;
    }
    if (missingTextures.count(name)) return 0;
    Image2D img;
    if (!makeTexture(name, img)) {
        Log::write("Texture '" + name + "' is not one the renderer can make; drawn without it");
        missingTextures.insert(name);
        return 0;
    }
    const GLuint t = makeTexture2D(img, true, true);
    textures.emplace(name, NamedTexture{t, frame});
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
        // In a buffer of its own, gone after the upload: pictures come a few per scene, and the shared one
        // would keep the largest (a full-screen backdrop, 2 MB) for the rest of the run.
        Image2D staging;
        staging.width = img.width;
        staging.height = img.height;
        staging.channels = 4;
        staging.data.resize(img.data.size());
        for (size_t i = 0; i + 3 < img.data.size(); i += 4) {
            const unsigned a = img.data[i + 3];
            for (size_t c = 0; c < 3; ++c)
                staging.data[i + c] = static_cast<uint8_t>((img.data[i + c] * a + 127) / 255);
            staging.data[i + 3] = static_cast<uint8_t>(a);
        }
        if (!t.tex) glGenTextures(1, &t.tex);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     staging.data.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Repeating, for materials that tile a picture; sprites and images keep half a texel in.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        mipmap(staging);
        t.uv = Vec4(0.5f / img.width, 0.5f / img.height, 1 - 0.5f / img.width, 1 - 0.5f / img.height);
        t.aspect = float(img.width) / float(img.height);
    }
    return t.tex ? &t : nullptr;
}

void GlRenderer::Impl::evictPictures() {
    // A procedural texture not drawn for a while belongs to a scene that went; a later use makes it again.
    for (auto it = textures.begin(); it != textures.end();) {
        if (frame - it->second.lastUsed > 600) {
            glDeleteTextures(1, &it->second.tex);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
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

// ---------------------------------------------------------------------------------------------------
// [SECTION] meshes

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

} // namespace fb
