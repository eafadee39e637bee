// The renderer's frame order (see renderer.h); each pass lives in a file of its own:
//   gl_shaders.cpp   shader sources and the program builder
//   gpu_cache.cpp    programs, meshes, textures and pictures on the GPU
//   shadow_pass.cpp  the shadow map
//   scene_pass.cpp   gathering the scene; background, opaque and transparent draws
//   ui_pass.cpp      the UI layer's quads
#include "platform/render/renderer.h"

#include "platform/render/renderer_impl.h"

#include <glm/gtc/type_ptr.hpp>

namespace fb {

using namespace gl;

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as unique_ptr needs to delete it.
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

void GlRenderer::setPassTiming(bool on) {
    impl_->passTiming = on;
}

const char* GlRenderer::passName(int pass) {
    static const char* const names[kPassCount] = {"gather",     "shadow",  "clear",   "opaque",
                                                  "background", "blended", "effects", "ui"};
    // The names are indexed by pass number, so their order must follow the pass constants; a
    // number out of range gives "?".
    return pass >= 0 && pass < kPassCount ? names[pass] : "?";
}

int GlRenderer::maxTextureSize() const {
    return impl_->maxTextureSize;
}

// Fills the target's depth with the visible opaque meshes and leaves its colour black. Without a
// camera the target is still cleared, but nothing is drawn.
void GlRenderer::renderDepthOnly(World& w, int width, int height, unsigned framebuffer) {
    Impl& r = *impl_;
    if (!r.ok || width <= 0 || height <= 0) return;
    const Camera* cam = r.beginFrame(w, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    // glClear obeys the scissor box and the depth mask, so both are reset before it; otherwise
    // part of the target could keep old contents.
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
        // Switched off only after the clear, which needs colour writes, and back on below because
        // the mask is global GL state.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        std::sort(r.opaque.begin(), r.opaque.end(),
                  [](const MeshDraw& a, const MeshDraw& b) { return a.depth < b.depth; });
        // Variant 0 draws the plain meshes and variant 1 the morphed ones, whose program also
        // takes weights. A program is asked for only when a visible mesh needs it, and a null one
        // skips the variant.
        for (int variant = 0; variant < 2; ++variant) {
            const bool any = std::any_of(r.opaque.begin(), r.opaque.end(), [&](const MeshDraw& d) {
                return d.visible && d.morph == (variant == 1);
            });
            const DepthProgram* dp = any ? r.depth(variant) : nullptr;
            if (!dp) continue;
            const DepthProgram& p = *dp;
            glUseProgram(p.id);
            glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(r.viewProj));
            for (const MeshDraw& d : r.opaque) {
                if (!d.visible || d.morph != (variant == 1)) continue;
                // A mirrored model, such as scale (-1, 1, 1) with determinant -1, reverses its
                // triangles' winding. Swapping the front face keeps culling on their back sides.
                glFrontFace(glm::determinant(glm::mat3(d.model)) < 0 ? GL_CW : GL_CCW);
                glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.model));
                if (variant) glUniform4fv(p.morph, 1, glm::value_ptr(d.weights));
                glBindVertexArray(d.gpu->vao);
                glDrawElements(GL_TRIANGLES, d.gpu->indexCount, d.gpu->indexType, nullptr);
                ++r.info.drawCalls;
                r.info.triangles += static_cast<int>(d.gpu->indexCount / 3);
            }
        }
        // The last mesh may have been mirrored, so the usual winding is put back for later draws.
        glFrontFace(GL_CCW);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    // With no vertex array bound, a later index buffer binding cannot change the last mesh's.
    glBindVertexArray(0);
    if (r.frame % 120 == 0) r.evictMeshes();
}

void GlRenderer::render(World& w, int width, int height, unsigned framebuffer, const UiDrawList* ui) {
    Impl& r = *impl_;
    if (!r.ok || width <= 0 || height <= 0) return;
    if (r.passTiming) {
        // Waits for earlier GPU work, so that it is not charged to this frame's first pass.
        glFinish();
        r.passStart = std::chrono::steady_clock::now();
    }
    // A UI that paints the whole screen opaque hides the scene: a menu over a toy, a screen of its own.
    const size_t cover = ui ? Impl::uiCover(*ui, width, height) : SIZE_MAX;
    const Camera* cam = r.beginFrame(w, height);
    // Dropped only after beginFrame has run; a null camera then skips the shadow, opaque and
    // transparent work below.
    if (cover != SIZE_MAX) cam = nullptr;
    r.viewportHeight = height;
    r.passMark(kGather);
    if (cam) r.shadowPass(w);
    r.useLights(r.lightsKey());
    r.passMark(kShadow);

    // Bound after the shadow pass, so the clear and all later draws go to the caller's target
    // whatever that pass left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    r.passMark(kClear);
    // With no camera the background is all there is to show under the UI; a covering UI would hide
    // it, so then it is skipped.
    if (!cam && cover == SIZE_MAX) r.drawBackground(nullptr, width, height);
    r.passMark(kBackground);

    if (cam) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, r.shadowTex);
        // Unit 0 is made active again so that later texture binds do not replace the shadow map on
        // unit 1.
        glActiveTexture(GL_TEXTURE0);
        // Near first, so hidden pixels are rejected before shading.
        std::sort(r.opaque.begin(), r.opaque.end(), [](const MeshDraw& a, const MeshDraw& b) {
            if (a.variant != b.variant) return a.variant < b.variant;
            return a.depth < b.depth;
        });
        for (int variant = 0; variant < 8; ++variant) {
            // Reset for each variant, because uniforms belong to a program and those set for the
            // last one do not carry over.
            const Material* lastMat = nullptr;
            GLuint lastTex = 0;
            bool set = false;
            for (const MeshDraw& d : r.opaque) {
                if (d.variant != variant || !d.visible) continue;
                // Frame uniforms are set at the first visible mesh, so a variant nobody uses never
                // asks for its program.
                if (!set) {
                    r.setFrameUniforms(r.program(variant), w);
                    set = true;
                }
                r.drawMesh(d, lastMat, lastTex);
            }
        }
        r.passMark(kOpaque);
        // Has to come before the transparent items, which blend with what the target already
        // holds.
        r.drawBackground(cam, width, height);
        r.passMark(kBackground);

        // Transparent things, far to near; sprites by sorting order first.
        for (size_t i = 0; i < r.transparentMeshes.size(); ++i)
            r.transparent.push_back({0, static_cast<int>(i), 0, r.transparentMeshes[i].depth});
        for (size_t i = 0; i < r.sprites.size(); ++i) {
            // Column 3 of a model matrix is its translation, here the sprite's world position.
            const Vec3 p = Vec3(r.sprites[i].model[3]);
            r.transparent.push_back(
                {1, static_cast<int>(i), r.sprites[i].sprite->sortingOrder, (r.view * Vec4(p, 1.0f)).z});
        }
        for (size_t i = 0; i < r.particleSystems.size(); ++i) {
            // The whole system sorts as one item by its object's position, however far its
            // particles have flown.
            const Vec3 p = r.particleSystems[i]->object()->position();
            r.transparent.push_back({2, static_cast<int>(i), 0, (r.view * Vec4(p, 1.0f)).z});
        }
        for (size_t i = 0; i < r.trails.size(); ++i) {
            const Vec3 p = r.trails[i]->object()->position();
            r.transparent.push_back({3, static_cast<int>(i), 0, (r.view * Vec4(p, 1.0f)).z});
        }
        std::sort(r.transparent.begin(), r.transparent.end(),
                  [](const TransparentItem& a, const TransparentItem& b) {
                      // Order outranks depth: a sprite of order 1 is drawn after every item of
                      // order 0, and one of order -1 before them. Meshes, particles and trails are
                      // all 0.
                      if (a.order != b.order) return a.order < b.order;
                      return a.depth > b.depth;
                  });
        if (!r.transparent.empty()) {
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 x
            // 0.5 = 0.75, where the colour factors would give 0.5. An opaque target stays at 1.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Matches no variant, so the first mesh sets its frame uniforms.
            int meshVariant = -1;
            int timed = kBlendedMeshes; // what the time since the last mark went to
            for (const TransparentItem& t : r.transparent) {
                // Marked where meshes and effects take turns, so a waiting GPU is not timed per item.
                const int pass = t.kind == 0 ? kBlendedMeshes : kEffects;
                // The mark closes the run that just ended, before the new kind draws. Mesh, mesh,
                // sprite, trail, mesh makes three marks: meshes, effects, and meshes after the
                // loop.
                if (pass != timed) r.passMark(timed), timed = pass;
                if (t.kind == 0) {
                    const MeshDraw& d = r.transparentMeshes[t.index];
                    const int v = d.variant;
                    // Items are still tested against opaque depth, but write none, so one cannot
                    // hide another that is drawn later.
                    glDepthMask(GL_FALSE);
                    glEnable(GL_CULL_FACE);
                    // Started afresh for each item, since a sprite or another program may have
                    // been drawn in between.
                    const Material* lastMat = nullptr;
                    GLuint lastTex = 0;
                    // Neighbouring meshes of one variant share the frame uniforms already set and
                    // only need the program bound.
                    if (v != meshVariant)
                        r.setFrameUniforms(r.program(v), w);
                    else
                        glUseProgram(r.program(v).id);
                    meshVariant = v;
                    r.drawMesh(d, lastMat, lastTex);
                } else {
                    glDepthMask(GL_FALSE);
                    // Flat sprites and strips may face either way, so culling could make them
                    // vanish.
                    glDisable(GL_CULL_FACE);
                    // Makes the next mesh set its frame uniforms again after an effect has drawn.
                    meshVariant = -1;
                    if (t.kind == 1)
                        r.drawSprite(r.sprites[t.index]);
                    else if (t.kind == 2)
                        r.drawParticles(*r.particleSystems[t.index]);
                    else
                        r.drawTrail(*r.trails[t.index]);
                }
            }
            r.passMark(timed);
            // Depth writes and winding go back to their defaults before the UI draws.
            glDepthMask(GL_TRUE);
            glFrontFace(GL_CCW);
        }
    }

    // When a cover was found, its index is passed as the starting point; otherwise the UI starts
    // at 0.
    if (ui) r.drawUi(*ui, width, height, cover == SIZE_MAX ? 0 : cover);
    r.passMark(kUi);
    glBindVertexArray(0);
    if (r.frame % 120 == 0) {
        r.evictMeshes();
        r.evictPictures();
    }
}

} // namespace fb
