// The UI pass: the UI layer's quads (render/ui_draw.h) as one vertex buffer, drawn in order in batches of
// one clip rect, one texture and one kind (each kind has its program), over everything else.
#include "platform/render/pictures.h"
#include "platform/render/renderer_impl.h"

#include <cmath>

namespace fb {

using namespace gl;

// Appends four vertices for one quad and counts it in the last batch, or in a new one. Every early
// return comes before the batch is touched, so batch counts and vertices stay in step.
void GlRenderer::Impl::uiQuad(const UiQuad& q, const UiRect& screen) {
    const UiRect& r = q.rect;
    const UiRect& clip = q.clip;
    const Color c = q.color;
    const float mode = static_cast<float>(q.kind);
    const Vec4 uv = q.uv;
    const float radius = q.radius, soft = q.soft, edge = q.edge;
    if (c.w <= 0.0f || r.max.x <= r.min.x || r.max.y <= r.min.y) return;
    // Nothing of it shows (the rows a scroll view has moved out, say): not sent at all, so it breaks no
    // batch.
    const UiRect seen = r.intersect(clip).intersect(screen);
    if (seen.max.x <= seen.min.x || seen.max.y <= seen.min.y) return;
    GLuint needs = 0;
    if (q.kind == UiQuad::Picture) {
        const PictureTexture* pic = q.picture ? picture(*q.picture) : nullptr;
        if (!pic) return;
        needs = pic->tex;
    } else if (q.kind == UiQuad::Atlas) {
        needs = atlasTex;
    }
    // Only the last batch can be joined, which keeps the list order: two quads using picture A
    // with one using picture B between them make three batches.
    if (uiBatches.empty() || uiBatches.back().clip.min != clip.min || uiBatches.back().clip.max != clip.max ||
        uiBatches.back().kind != q.kind || (needs && uiBatches.back().tex && uiBatches.back().tex != needs))
        uiBatches.push_back({uiVerts.size() / 4, 0, clip, 0, q.kind});
    if (needs) uiBatches.back().tex = needs;
    ++uiBatches.back().quads;
    const Vec2 center = r.center(), half = r.size() * 0.5f;
    // The shape's extent; the quad may be wider (shadows) or cut (fills), the shape stays put.
    const Vec2 shape = mode > 2.5f ? half - Vec2(soft) : half;
    const uint8_t cr = toByte(c.x), cg = toByte(c.y), cb = toByte(c.z), ca = toByte(c.w);
    const Vec2 corners[4] = {{r.min.x, r.min.y}, {r.max.x, r.min.y}, {r.max.x, r.max.y}, {r.min.x, r.max.y}};
    // Screen y runs up but v runs down from the top row, so the bottom corners take uv.w and the
    // top ones uv.y.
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
        // A radius can't exceed half the shorter side: a 100x20 shape asking for 30 gets 10.
        v.radius = std::min(radius, std::min(shape.x, shape.y));
        v.soft = soft;
        v.mode = mode;
        v.edge = edge;
        uiVerts.push_back(v);
    }
}

// Finds the topmost opaque, square-cornered quad that fills the screen, since nothing listed
// before it can show. Its index can serve as drawUi()'s `first`; SIZE_MAX means none was found and
// must not be passed on, as it would skip every quad.
size_t GlRenderer::Impl::uiCover(const UiDrawList& list, int width, int height) {
    const UiRect screen{Vec2(0.0f), Vec2(float(width), float(height))};
    auto covers = [&](const UiRect& r) {
        return r.min.x <= screen.min.x && r.min.y <= screen.min.y && r.max.x >= screen.max.x &&
               r.max.y >= screen.max.y;
    };
    for (size_t i = list.quads.size(); i-- > 0;) {
        const UiQuad& q = list.quads[i];
        // The clip must cover the screen as well, or it would cut the quad and leave earlier ones
        // visible.
        if (q.kind == UiQuad::Shape && q.radius <= 0.0f && q.color.w >= 1.0f && covers(q.rect) &&
            covers(q.clip))
            return i;
    }
    return SIZE_MAX;
}

void GlRenderer::Impl::drawUi(const UiDrawList& list, int width, int height, size_t first) {
    uiVerts.clear();
    uiBatches.clear();
    const UiRect screen{Vec2(0.0f), Vec2(float(width), float(height))};
    for (size_t i = first; i < list.quads.size(); ++i)
        uiQuad(list.quads[i], screen);
    info.uiQuads = static_cast<int>(uiVerts.size() / 4);
    if (uiVerts.empty()) return;
    // The atlas is recognised by its address, so the texture is remade only when the pointer
    // changes, and a null one just frees it.
    if (list.fontAtlas != fontAtlas) {
        if (fontTex) glDeleteTextures(1, &fontTex);
        fontTex = list.fontAtlas ? makeTexture2D(*list.fontAtlas, false, false) : 0;
        fontAtlas = list.fontAtlas;
    }

    const size_t quads = uiVerts.size() / 4;
    // The vertex array is bound first because it records the index buffer bound further down.
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts.size() * sizeof(UiVertex)), uiVerts.data(),
                 GL_STREAM_DRAW);
    if (quads > uiQuadCapacity) {
        // The index pattern is the same for any content, so it is rebuilt only to grow, at least
        // doubling: from 100, a need of 150 gives 200 and a need of 350 gives 350.
        uiQuadCapacity = std::max(quads, uiQuadCapacity * 2);
        std::vector<uint32_t> idx(uiQuadCapacity * 6);
        for (size_t q = 0; q < uiQuadCapacity; ++q) {
            const uint32_t b = static_cast<uint32_t>(q * 4);
            // Quad 1 starts at vertex 4 and gives 4, 5, 6 and 4, 6, 7.
            const uint32_t tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(tri, tri + 6, &idx[q * 6]);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                     idx.data(), GL_STATIC_DRAW);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTex);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fontTex ? fontTex : whiteTex);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one so that coverage adds up: 0.5 over 0.5 gives 0.75,
    // where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Tracks what texture unit 0 holds, to skip repeated binds; the font stays on unit 1
    // throughout.
    GLuint bound = atlasTex;
    int kind = -1;
    for (const UiBatch& b : uiBatches) {
        const UiProgram& prog = uiProgram(b.kind);
        if (!prog.id) continue;
        if (b.kind != kind) {
            glUseProgram(prog.id);
            glUniform2f(prog.screen, float(width), float(height));
            glUniform1i(prog.atlas, 0);
            glUniform1i(prog.font, 1);
            kind = b.kind;
        }
        const bool full =
            b.clip.min.x <= 0 && b.clip.min.y <= 0 && b.clip.max.x >= width && b.clip.max.y >= height;
        if (full) {
            glDisable(GL_SCISSOR_TEST);
        } else {
            // Rounds outward so partly covered edge pixels stay: 10.4 to 20.2 becomes 10 to 21.
            // Both y axes start at the bottom, so nothing is flipped.
            const int x0 = static_cast<int>(std::floor(b.clip.min.x)),
                      y0 = static_cast<int>(std::floor(b.clip.min.y));
            const int x1 = static_cast<int>(std::ceil(b.clip.max.x)),
                      y1 = static_cast<int>(std::ceil(b.clip.max.y));
            glEnable(GL_SCISSOR_TEST);
            // OpenGL rejects a negative scissor size, hence the floor at zero.
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        }
        const GLuint tex = b.tex ? b.tex : atlasTex;
        if (tex != bound) glBindTexture(GL_TEXTURE_2D, bound = tex);
        // The last argument is a byte offset into the index buffer: a batch starting at quad 3
        // begins at 3 * 6 * 4 = 72.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads * 6), GL_UNSIGNED_INT,
                       (void*)(b.firstQuad * 6 * sizeof(uint32_t)));
        ++info.drawCalls;
    }
    // Only the scissor is reset; blending stays on, and depth testing, depth writes and culling
    // stay off after the return.
    glDisable(GL_SCISSOR_TEST);
}
} // namespace fb
