// The scene pass: what the camera sees gathered into lists, then the opaque meshes near to far, the
// background gradient behind them, and the transparent things far to near.
// [SECTION] gathering the scene: draw lists, lights, the frame's camera
// [SECTION] background and meshes
// [SECTION] sprites, particles and trails
#include "platform/core/camera.h"
#include "platform/render/pictures.h"
#include "platform/render/renderer_impl.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace fb {

using namespace gl;

// ---------------------------------------------------------------------------------------------------
// [SECTION] gathering the scene

void GlRenderer::Impl::gather(World& w, Object& o) {
    // Returning here also skips the children, since the recursion is at the end. The view matrix
    // and frustum must already be set for this frame, because depth and visibility are worked out
    // from them during the walk.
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
                // Three limits apply together: the weights given, the shapes the mesh has and the
                // four the GPU path takes. Weights are percentages, so 50 becomes 0.5; slots left
                // over stay 0.
                const size_t k = std::min<size_t>(sk->blendWeights.size(), kGpuBlendShapes);
                for (size_t i = 0; i < k && i < d.mesh->blendShapes.size(); ++i)
                    d.weights[i] = sk->blendWeights[i] * 0.01f;
                // With every weight at 0 the mesh keeps its rest pose, so it is drawn by a variant
                // without blend shapes and gets no extra radius.
                d.morph = d.weights != Vec4(0.0f);
            }
            const Bounds& b = d.mesh->bounds();
            d.center = Vec3(d.model * Vec4(b.center(), 1.0f));
            // The matrix columns are the object's axes in world space, so the longest column gives
            // the largest scale. For axis lengths 1, 3 and 2 and an extents length of 0.5 the
            // radius is 1.5, or 2.25 with blend shapes active.
            const float scale = std::sqrt(std::max({glm::dot(Vec3(d.model[0]), Vec3(d.model[0])),
                                                    glm::dot(Vec3(d.model[1]), Vec3(d.model[1])),
                                                    glm::dot(Vec3(d.model[2]), Vec3(d.model[2]))}));
            // Blend shapes may reach past the rest pose: a little slack for them.
            d.radius = glm::length(b.extents()) * scale * (d.morph ? 1.5f : 1.0f);
            d.depth = (view * Vec4(d.center, 1.0f)).z;
            d.visible = true;
            // The planes have unit normals, so the dot product is a distance in world units and
            // can be compared with the radius. A sphere is out of view once it lies wholly behind
            // one plane; one that merely touches a plane stays visible.
            for (const Vec4& pl : frustum)
                if (glm::dot(Vec3(pl), d.center) + pl.w < -d.radius) d.visible = false;
            const bool transparent = isTransparent(*d.material);
            // Out of view, an opaque mesh may still cast a shadow into it; a transparent one casts none.
            if (transparent && !d.visible) continue;
            (transparent ? transparentMeshes : opaque).push_back(d);
        } else if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) {
            sprites.push_back({sr, o.localToWorld()});
        } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
            // Empty systems and trails are left out here, so they take no place in the lists to be
            // sorted and drawn.
            if (ps->particleCount() > 0) particleSystems.push_back(ps);
        } else if (auto* tr = dynamic_cast<TrailRenderer*>(c)) {
            if (tr->pointCount() > 0) trails.push_back(tr);
        } else if (auto* l = dynamic_cast<Light*>(c)) {
            LightInfo li;
            li.directional = l->type == Light::Type::Directional;
            // The w component tells the two kinds apart: 0 marks a direction, 1 a position. The
            // direction is the way the light travels; setFrameUniforms turns it round for the
            // shader.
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

// Runs after gather has filled the light list, and settles the order, the count and the shadow
// light that lightsKey and setFrameUniforms rely on.
void GlRenderer::Impl::collectLights(World& w) {
    const RenderSettings* rs = w.findSystem<RenderSettings>();
    // The built-in light stands in when the scene has no enabled light. A world without
    // RenderSettings gets it too; settings can switch it off through defaultLight.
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
    // The trim comes after the sort, so the dimmest point lights go first. With two directional
    // and three point lights, both directional ones and the two brightest points stay.
    if (lights.size() > static_cast<size_t>(kMaxLights)) lights.resize(kMaxLights);
    // The index is taken after sorting and trimming, so it stays valid for the frame. The first
    // match is the brightest directional light that casts shadows; -1 means none, which is also
    // the result without a shadow framebuffer.
    shadowLight = -1;
    if ((!rs || rs->shadows) && shadowFbo)
        for (size_t i = 0; i < lights.size(); ++i)
            if (lights[i].directional && lights[i].shadows) {
                shadowLight = static_cast<int>(i);
                break;
            }
}

// The frame's lists and camera: what both render() and renderDepthOnly() draw from. Null without a camera.
const Camera* GlRenderer::Impl::beginFrame(World& w, int height) {
    // Clearing the lists keeps their capacity, which lets a steady scene refill them without
    // allocating. The order below matters: camera matrices and frustum first, then gather, then
    // collectLights, then the choice of detail level and GPU mesh.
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
        // GLM stores columns, so the transpose makes the rows of viewProj available as t[i]. Clip
        // space keeps -w <= x <= w, which gives the planes row 3 plus or minus row 0, and likewise
        // for y and z.
        const Mat4 t = glm::transpose(r.viewProj);
        const Vec4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        // Dividing by the normal's length makes plane distances true world distances, which
        // gather's sphere test needs. The small floor avoids dividing by zero for a degenerate
        // matrix.
        for (int i = 0; i < 6; ++i)
            r.frustum[i] = planes[i] / std::max(glm::length(Vec3(planes[i])), 1e-12f);
        r.camPos = cam->object()->position();
        r.camRight = cam->object()->right();
        r.camUp = cam->object()->up();
        r.camForward = cam->object()->forward();
        for (Object* root : w.roots())
            r.gather(w, *root);
        r.collectLights(w);
        // Screen pixels per world unit at unit distance (perspective) or anywhere (orthographic).
        const bool ortho = r.proj[2][3] == 0.0f;
        // For a 60 degree vertical field of view proj[1][1] is about 1.732, so a target 1000
        // pixels high gives 866 pixels per unit at distance 1, and 86.6 at distance 10.
        const float pixels = r.proj[1][1] * 0.5f * static_cast<float>(height);
        for (auto* list : {&r.opaque, &r.transparentMeshes})
            for (MeshDraw& d : *list) {
                // The radius from gather holds both the object's scale and the blend shape slack;
                // dividing by the extents length and by the same 1.5 leaves the scale alone.
                // Changing the slack in gather means changing it here as well.
                if (!d.mesh->lods.empty()) {
                    // At the mesh's nearest point; the shadow pass draws the same level, so the surface it
                    // shades is the one that cast.
                    const float scale = d.radius / std::max(glm::length(d.mesh->bounds().extents()), 1e-6f) /
                                        (d.morph ? 1.5f : 1.0f);
                    const float nearest = d.depth - d.radius;
                    // When the sphere reaches the camera or lies behind it, nearest is zero or
                    // negative and perUnit becomes 0 instead of the result of a meaningless
                    // division. An orthographic view has no such case, as size there does not
                    // depend on distance.
                    const float perUnit = ortho             ? pixels * scale
                                          : nearest > 1e-3f ? pixels * scale / nearest
                                                            : 0.0f;
                    d.mesh = &pickLod(*d.mesh, perUnit);
                }
                // This follows the choice of level, so the GPU mesh belongs to the level that is
                // drawn. The draw holds a plain pointer to it, so the entry must stay in place
                // until the frame's last use of these lists.
                d.gpu = &r.gpuMesh(*d.mesh);
                // The bits match the keys of the mesh programs: a morphing, textured mesh without
                // vertex colours gets 1 + 4 = 5. A texture name that yields no texture leaves bit
                // 4 off, so that variant samples none.
                d.variant =
                    (d.morph ? 1 : 0) | (d.gpu->colors ? 2 : 0) | (r.texture(d.material->texture) ? 4 : 0);
            }
    }
    return cam;
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] background and meshes

void GlRenderer::Impl::drawBackground(const Camera* cam, int width, int height) {
    const Color bg = cam ? cam->background : Color(0.93f, 0.95f, 1.0f, 1.0f);
    const Vec3 c(bg);
    // The gradient runs from a lighter to a darker version of the same colour: a channel of 0.5
    // becomes 0.59 at the top and 0.43 at the bottom.
    const Vec3 top = glm::mix(c, Vec3(1.0f), 0.18f);
    const Vec3 bottom = c * 0.86f;
    glEnable(GL_DEPTH_TEST);
    // GL_LEQUAL lets a fragment at the far plane pass against a depth buffer cleared to 1, while
    // nearer opaque meshes reject it. Depth writes stay off on return, so whoever next writes or
    // clears depth must turn them on again.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(bgProg);
    glUniform3fv(bgTop, 1, glm::value_ptr(top));
    glUniform3fv(bgBottom, 1, glm::value_ptr(bottom));
    glUniform1f(bgAspect, height > 0 ? float(width) / float(height) : 1.0f);
    // The three vertices use no attributes, but a core profile still requires a vertex array to be
    // bound for any draw.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++info.drawCalls;
}

int GlRenderer::Impl::lightsKey() const {
    // Lights are sorted directional first, so the counts say which is which.
    int directional = 0, point = 0;
    for (const LightInfo& l : lights)
        ++(l.directional ? directional : point);
    // Uses info.shadows as well as the chosen light, so the key must be read after the shadow
    // pass. A frame whose pass drew no shadows selects programs without them.
    const int shadow = info.shadows ? shadowLight : -1;
    // Each count is at most 4 and fits in three bits. One directional light, two point lights and
    // shadows from light 0 give 1 + 16 + 64 = 81; without shadows the same lights give 17.
    return directional | point << 3 | (shadow + 1) << 6;
}

// Uniform values belong to a program, so each mesh program used in the frame needs this call
// before its first draw. The program is left bound, ready for drawMesh.
void GlRenderer::Impl::setFrameUniforms(const MeshProgram& p, World& w) {
    const RenderSettings* rs = w.findSystem<RenderSettings>();
    const Color sky = rs ? rs->ambientSky : Color(0.60f, 0.64f, 0.74f, 1.0f);
    const Color ground = rs ? rs->ambientGround : Color(0.38f, 0.35f, 0.34f, 1.0f);
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(p.shadowMat, 1, GL_FALSE, glm::value_ptr(shadowMat));
    glUniform1f(p.shadowOffset, shadowOffset);
    glUniform3fv(p.camPos, 1, glm::value_ptr(camPos));
    // Directional lights as the direction towards them, which is what the shader lights with.
    Vec4 pos[kMaxLights] = {}, col[kMaxLights] = {};
    // The arrays hold kMaxLights entries, so this loop relies on collectLights having trimmed the
    // list. All four are uploaded, with zeros in unused slots, so no light of an earlier frame
    // lingers in the program.
    for (size_t i = 0; i < lights.size(); ++i) {
        pos[i] = lights[i].directional ? Vec4(-glm::normalize(Vec3(lights[i].pos)), 0.0f) : lights[i].pos;
        col[i] = lights[i].color;
    }
    glUniform4fv(p.lightPos, kMaxLights, glm::value_ptr(pos[0]));
    glUniform4fv(p.lightColor, kMaxLights, glm::value_ptr(col[0]));
    glUniform3fv(p.ambSky, 1, glm::value_ptr(Vec3(sky)));
    glUniform3fv(p.ambGround, 1, glm::value_ptr(Vec3(ground)));
    glUniform1f(p.shadowStrength, rs ? rs->shadowStrength : 0.65f);
    glUniform1f(p.shadowTexel, shadowTexel);
    // Texture unit 0 is for the material's texture, which drawMesh binds; unit 1 is for the shadow
    // map, which must be bound there before meshes are drawn.
    glUniform1i(p.tex, 0);
    glUniform1i(p.shadowMap, 1);
}

// The uniform calls write to the bound program, and there is no glUseProgram in this body, so the
// program for d.variant must be current. lastMat stands for the material values that program holds
// and must be reset when the program changes; lastTex tracks unit 0, which programs share.
void GlRenderer::Impl::drawMesh(const MeshDraw& d, const Material*& lastMat, GLuint& lastTex) {
    const MeshProgram& p = program(d.variant);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.model));
    // The inverse transpose keeps normals at right angles to the surface under uneven scale. A
    // scale of (2, 1, 1) gives (0.5, 1, 1) for normals; their length is not kept.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
    glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
    if (d.morph) glUniform4fv(p.morph, 1, glm::value_ptr(d.weights));
    if (d.material != lastMat) {
        const Material& m = *d.material;
        glUniform4fv(p.color, 1, glm::value_ptr(m.color));
        glUniform3fv(p.emission, 1, glm::value_ptr(Vec3(m.emission)));
        const float smooth = std::clamp(m.smoothness, 0.0f, 1.0f);
        // Smoothness maps to the gloss exponent on a doubling scale: 0 gives 2, 0.5 gives 64 and 1
        // gives 2048. The second shine value grows with the exponent, about 2.86 at 64, so a
        // tighter highlight is also a brighter one.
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
    // A mirrored model, such as one with x scale -1, has a negative determinant and reverses its
    // triangles' winding. Swapping the front face keeps culling on the right side; it is set for
    // each mesh, so one mesh cannot affect the next.
    glFrontFace(glm::determinant(glm::mat3(d.model)) < 0 ? GL_CW : GL_CCW);
    glBindVertexArray(d.gpu->vao);
    glDrawElements(GL_TRIANGLES, d.gpu->indexCount, d.gpu->indexType, nullptr);
    ++info.drawCalls;
    info.triangles += d.gpu->indexCount / 3;
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] sprites, particles and trails

void GlRenderer::Impl::drawSprite(const SpriteDraw& s) {
    if (!unlit()) return;
    const SpriteRenderer& sr = *s.sprite;
    // A registered picture wins over an atlas cell of the same name, and a name found in neither
    // falls back to "rounded". That cell must exist in the atlas, as its uv is read without a
    // check.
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
    // This changes unit 0 without touching drawMesh's lastTex, as drawDynamic does too, so lastTex
    // must be reset before another mesh is drawn.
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
    // The material's texture comes first and is used whole. If it gives none, the sprite name is
    // tried as a picture, then as an atlas cell, then as "soft".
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
    // The system's transform moves particles and turns and scales their velocity, but the quad's
    // size comes from sizeAt alone and does not follow the object's scale.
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
            // A particle moving straight towards or away from the camera has no visible direction,
            // so it keeps the plain camera-facing square and nothing is divided by zero.
            if (len > 1e-5f) {
                const Vec3 dir = along / len;
                r = glm::normalize(glm::cross(camForward, dir)) * s;
                u = dir * s;
                // The quad reaches from the particle back along its path, with s added at both
                // ends. With s 0.1 and a visible streak of 0.5 it is 0.7 long and 0.2 wide.
                tail = c - along;
            }
        }
        const Color col = ps.colorAt(p);
        const uint8_t cr = toByte(col.x), cg = toByte(col.y), cb = toByte(col.z);
        const uint8_t ca = toByte(col.w);
        // Corners 0 and 1 sit at the tail, 2 and 3 at the head, and the two triangles share the
        // edge from 0 to 2. Without a streak head and tail coincide, leaving a square of side
        // sizeAt.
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
    if (!unlit()) return;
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
    // The buffer grows at least twofold, so rising counts seldom reallocate: 1000 bytes against a
    // capacity of 800 allocate 1600. Smaller batches reuse it and overwrite from the start.
    if (bytes > dynCapacity) {
        dynCapacity = std::max(bytes, dynCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), dynVerts.data());
    if (additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(dynVerts.size()));
    // Puts back the usual alpha blending, so the caller must have that state set before an
    // additive draw and can rely on it afterwards.
    if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ++info.drawCalls;
}

// A ribbon through the trail's points and its object's position, turned to face the camera along its length.
void GlRenderer::Impl::drawTrail(const TrailRenderer& t) {
    const int n = t.pointCount();
    if (n < 1) return;
    const float now = frameTime;
    // Index n, one past the stored points, stands for the object itself with age 0. Three points
    // thus give four positions, three segments and 18 vertices.
    auto at = [&](int i) { return i < n ? t.point(i).position : t.object()->position(); };
    auto ageOf = [&](int i) { return i < n ? now - t.point(i).birth : 0.0f; };
    const int count = n + 1; // the head follows the object between points
    dynVerts.clear();
    Vec3 prevL{0.0f}, prevR{0.0f};
    Color prevC{0.0f};
    for (int i = 0; i < count; ++i) {
        const Vec3 p = at(i);
        // The direction at a point runs from its previous to its next neighbour, which smooths the
        // bends; the clamps make each end use its single neighbour. Where the two coincide,
        // camRight avoids normalising a zero vector.
        Vec3 dir = at(std::min(i + 1, count - 1)) - at(std::max(i - 1, 0));
        if (glm::dot(dir, dir) < 1e-12f) dir = camRight;
        Vec3 side = glm::cross(glm::normalize(dir), glm::normalize(camPos - p));
        // Looking straight along the ribbon makes the cross product vanish, so camUp supplies a
        // width direction instead.
        if (glm::dot(side, side) < 1e-12f) side = camUp;
        side = glm::normalize(side) * (t.widthAt(ageOf(i)) * 0.5f);
        const Vec3 l = p - side, r = p + side;
        const Color c = t.colorAt(ageOf(i));
        if (i > 0) {
            const uint8_t c0[4] = {toByte(prevC.x), toByte(prevC.y), toByte(prevC.z), toByte(prevC.w)};
            const uint8_t c1[4] = {toByte(c.x), toByte(c.y), toByte(c.z), toByte(c.w)};
            // Adjacent segments share the edge stored in prevL and prevR, so the ribbon has no
            // gaps at its bends. The corners go round the quad, the older edge with the older
            // colour, and the colour fades between them.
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

} // namespace fb
