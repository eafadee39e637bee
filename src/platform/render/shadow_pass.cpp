// The shadow pass: one depth map from the brightest shadowing directional light, fitted around the casters,
// drawn again only when the light's view or a caster changed.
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
    fitShadowSize(center, radius);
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
            // The mesh itself: a simplified copy cast shadows its own surface does not have, dashes along the
            // concave rims and blunt outlines, and saved nothing measurable.
            glBindVertexArray(d.gpu->vao);
            glDrawElements(GL_TRIANGLES, d.gpu->indexCount, d.gpu->indexType, nullptr);
            ++info.drawCalls;
        }
    }
    glFrontFace(GL_CCW);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

} // namespace fb
