// The shadow pass: one depth map from the brightest shadowing directional light, fitted around the casters.
// The map is kept from frame to frame: while the light's view stays, only the texels under casters that
// changed (moved, deformed, appeared, went) are cleared and drawn again, with whatever else falls in them.
#include "platform/render/renderer_impl.h"

#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace fb {

using namespace gl;

// About one and a half texels for every screen pixel across the fitted region, as the camera sees its
// middle: finer only sharpens what no pixel shows, and every texel costs a clear and a fill each time the map
// is drawn. In steps of 256, so small moves of the region keep the size.
void GlRenderer::Impl::fitShadowSize(Vec3 center, float radius) {
    const float depth = std::max((view * Vec4(center, 1.0f)).z, 0.5f);
    const bool ortho = proj[3][3] > 0.5f;
    const float pxPerUnit = proj[1][1] * 0.5f * float(viewportHeight) / (ortho ? 1.0f : depth);
    const float texels = 2.0f * radius * pxPerUnit * 1.5f;
    const int size = std::clamp(static_cast<int>(std::ceil(texels / 256.0f)) * 256, 512, kMaxShadowSize);
    if (size == shadowSize) return;
    shadowSize = size;
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    shadowValid = false;
}

namespace {

TexelRect unite(const TexelRect& a, const TexelRect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool overlaps(const TexelRect& a, const TexelRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool byState(const ShadowCaster& a, const ShadowCaster& b) {
    return std::memcmp(&a.state, &b.state, sizeof(CasterState)) < 0;
}

// A few separate rectangles, so two toys moving at opposite ends redraw two patches, not all between them.
constexpr size_t kMaxDirtyRects = 4;
// Past this share of the map one clear of all of it is cheaper than patching.
constexpr float kFullRedrawShare = 0.5f;

} // namespace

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
        shadowValid = false; // what it holds is of casters that have gone
        return;
    }
    Vec3 center = (lo + hi) * 0.5f;
    float radius = glm::length(hi - lo) * 0.5f;
    const bool wide = radius > maxRadius;
    if (wide) {
        const Vec3 fwd = glm::normalize(Vec3(glm::inverse(view)[2]));
        const float along = std::clamp(glm::dot(center - camPos, fwd), 0.5f, maxRadius);
        center = camPos + fwd * along;
        radius = maxRadius;
    }
    // Steps in size and whole texels in position keep the edges still while toys move inside.
    radius = std::ceil(std::max(radius, 0.5f) * 4.0f) / 4.0f;
    const Vec3 dir = glm::normalize(Vec3(lights[shadowLight].pos));
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : kUp;
    // The last fit stays while the casters' box still lies inside its window and fills most of it.
    bool keepFit = !wide && dir == fitDir && radius <= fitRadius && radius >= 0.8f * fitRadius;
    if (keepFit) {
        const Mat4 fitView = glm::lookAtLH(fitCenter - dir * (fitRadius + 1.0f), fitCenter, up);
        for (int i = 0; i < 8 && keepFit; ++i) {
            const Vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
            const Vec3 p(fitView * Vec4(c, 1.0f));
            keepFit =
                std::fabs(p.x) <= fitRadius && std::fabs(p.y) <= fitRadius && p.z >= 0.0f && p.z <= fitDepth;
        }
    }
    if (keepFit) {
        center = fitCenter;
        radius = fitRadius;
    }
    // Deep enough for the visible receivers behind the casters too (a floor well below them).
    float depth = 2.0f * radius + 2.0f;
    const Vec3 eye = center - dir * (radius + 1.0f);
    for (const MeshDraw& d : opaque)
        if (d.visible) depth = std::max(depth, glm::dot(d.center - eye, dir) + d.radius);
    depth = std::ceil(depth);
    if (keepFit && depth <= fitDepth && depth >= 0.75f * fitDepth) depth = fitDepth;
    fitCenter = center;
    fitRadius = radius;
    fitDir = dir;
    fitDepth = depth;
    fitShadowSize(center, radius);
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

    // Each caster's state and the texels it may cover: its box through the light's view, a texel wider all
    // round for the rasteriser's rounding; a blended mesh by its bounding sphere, which allows for the
    // shapes.
    casters.clear();
    const float half = 0.5f * float(shadowSize);
    for (size_t i = 0; i < opaque.size(); ++i) {
        const MeshDraw& d = opaque[i];
        if (!d.castShadows) continue;
        ShadowCaster c;
        c.state = {d.mesh->id(), d.mesh->revision(), d.mesh->vertexRevision(), d.model,
                   d.morph ? d.weights : Vec4(0.0f)};
        Vec2 tlo(INFINITY), thi(-INFINITY);
        if (d.morph) {
            const Vec2 at(lightVP * Vec4(d.center, 1.0f));
            const float r = d.radius / radius;
            tlo = at - r;
            thi = at + r;
        } else {
            const Bounds& b = d.mesh->bounds();
            const Mat4 m = lightVP * d.model;
            for (int k = 0; k < 8; ++k) {
                const Vec3 corner((k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y,
                                  (k & 4) ? b.max.z : b.min.z);
                const Vec2 p(m * Vec4(corner, 1.0f));
                tlo = glm::min(tlo, p);
                thi = glm::max(thi, p);
            }
        }
        auto texel = [&](float ndc, float round) {
            const float t = round + (ndc + 1.0f) * half;
            return static_cast<int>(std::clamp(t, 0.0f, float(shadowSize)));
        };
        c.texels = {texel(tlo.x, -1.0f), texel(tlo.y, -1.0f), texel(thi.x, 2.0f), texel(thi.y, 2.0f)};
        c.draw = static_cast<int>(i);
        casters.push_back(c);
    }
    std::sort(casters.begin(), casters.end(), byState);

    // With the same view, the casters found in both lists drew what the map holds: only the texels of those
    // in one list alone (moved, deformed, shown, hidden, made or gone) are drawn again.
    shadowDirty.clear();
    bool full = !shadowValid || std::memcmp(&lightVP, &lastLightVP, sizeof(Mat4)) != 0;
    if (!full) {
        auto addDirty = [&](const ShadowCaster& c) {
            TexelRect r = c.texels;
            if (r.empty()) return;
            for (;;) {
                int k = -1;
                for (size_t j = 0; j < shadowDirty.size() && k < 0; ++j)
                    if (overlaps(shadowDirty[j], r)) k = static_cast<int>(j);
                if (k < 0 && shadowDirty.size() >= kMaxDirtyRects) {
                    long least = 0;
                    for (size_t j = 0; j < shadowDirty.size(); ++j) {
                        const long grow = unite(shadowDirty[j], r).area() - shadowDirty[j].area();
                        if (k < 0 || grow < least) k = static_cast<int>(j), least = grow;
                    }
                }
                if (k < 0) break;
                r = unite(r, shadowDirty[k]);
                shadowDirty[k] = shadowDirty.back();
                shadowDirty.pop_back();
            }
            shadowDirty.push_back(r);
        };
        size_t i = 0, j = 0;
        while (i < casters.size() || j < lastCasters.size()) {
            const int c = i == casters.size() ? 1
                          : j == lastCasters.size()
                              ? -1
                              : std::memcmp(&casters[i].state, &lastCasters[j].state, sizeof(CasterState));
            if (c == 0) {
                ++i, ++j;
            } else if (c < 0) {
                addDirty(casters[i++]);
            } else {
                addDirty(lastCasters[j++]);
            }
        }
        if (shadowDirty.empty()) return;
        long area = 0;
        for (const TexelRect& r : shadowDirty)
            area += r.area();
        full = float(area) > kFullRedrawShare * float(shadowSize) * float(shadowSize);
        if (!full) info.shadowTexels = static_cast<int>(area);
    }
    lastLightVP = lightVP;
    shadowValid = true;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glEnable(GL_CULL_FACE);
    if (full) {
        info.shadowTexels = shadowSize * shadowSize;
        glClear(GL_DEPTH_BUFFER_BIT);
        drawCasters(lightVP, nullptr);
    } else {
        glEnable(GL_SCISSOR_TEST);
        for (const TexelRect& r : shadowDirty) {
            glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            glClear(GL_DEPTH_BUFFER_BIT);
            drawCasters(lightVP, &r);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    glFrontFace(GL_CCW);
    glDisable(GL_POLYGON_OFFSET_FILL);
    std::swap(casters, lastCasters);
}

// The casters into the bound shadow map, or those that reach into `within` (the scissor's rectangle).
void GlRenderer::Impl::drawCasters(const Mat4& lightVP, const TexelRect* within) {
    for (int variant = 0; variant < 2; ++variant) {
        const DepthProgram* dp = nullptr;
        for (const ShadowCaster& c : casters) {
            const MeshDraw& d = opaque[c.draw];
            if (d.morph != (variant == 1)) continue;
            if (within && !overlaps(*within, c.texels)) continue;
            if (!dp) {
                dp = Impl::depth(variant);
                if (!dp) break;
                glUseProgram(dp->id);
                glUniformMatrix4fv(dp->viewProj, 1, GL_FALSE, glm::value_ptr(lightVP));
            }
            const DepthProgram& p = *dp;
            glFrontFace(glm::determinant(glm::mat3(d.model)) < 0 ? GL_CW : GL_CCW);
            glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.model));
            if (variant) glUniform4fv(p.morph, 1, glm::value_ptr(d.weights));
            // The mesh itself: a simplified copy cast shadows its own surface does not have, dashes along the
            // concave rims and blunt outlines, and saved nothing measurable.
            glBindVertexArray(d.gpu->vao);
            glDrawElements(GL_TRIANGLES, d.gpu->indexCount, d.gpu->indexType, nullptr);
            ++info.drawCalls;
        }
    }
}

} // namespace fb
