/*
 * Builds the materials, sprites, labels, particle bursts and painted faces the nature scenes are
 * put together from. Pictures are tied together by name: a picture is painted under a name, and a
 * sprite holds that name instead of the image, so both sides must spell it alike. Faces are drawn
 * inside such a painting call, over whatever the caller has put there first. Most helpers hand
 * back what they made so the caller can adjust it further, while the particle burst comes back as
 * a recipe that does nothing until it is run on an object.
 */
#include "scenes/nature/nature_parts.h"
#include "scenes/common/stage.h"

#include "platform/render/particles.h"
#include "platform/render/pictures.h"
#include "platform/ui/ui.h"
#include "scenes/common/ui_kit.h"

#include <cmath>

namespace fb::nature {

// ---------------------------------------------------------------------------------------------------
// looks

MaterialRef plush(const std::string& name, Color c) {
    // A faint emission of 6% of the fabric's own colour keeps the shaded side from going black.
    // Callers may still replace it on the returned material, as the octopus does.
    auto m = makeMaterial(name, c, 0.12f);
    m->emission = Color(Vec3(c) * 0.06f, 1.0f);
    return m;
}

MaterialRef leafy(const std::string& name, Color c) {
    return makeMaterial(name, c, 0.45f);
}

MaterialRef glossy(const std::string& name, Color c, float g) {
    return makeMaterial(name, c, g);
}

// The tint's alpha sets how much shows through, and the transparent flag goes with it; the fish
// tank passes 0.18.
MaterialRef glass(const std::string& name, Color tint) {
    auto m = makeMaterial(name, tint, 0.95f);
    m->transparent = true;
    return m;
}

// Strength multiplies the colour into the emission, while alpha is held at 1. At 0 the material is
// an ordinary lit one.
MaterialRef glow(const std::string& name, Color c, float strength) {
    auto m = makeMaterial(name, c, 0.6f);
    m->emission = Color(Vec3(c) * strength, 1.0f);
    return m;
}

// ---------------------------------------------------------------------------------------------------
// parts

BoxCollider* box(Object* o, Vec3 size, Vec3 center) {
    // Size means full extents in the object's own units, so the object's scale multiplies it. A
    // box of 1 on the press plate, scaled to 10 x 2 x 7, covers the whole plate.
    auto* b = o->add<BoxCollider>();
    b->size = size;
    b->center = center;
    return b;
}

// The position is relative to the parent, or to the world when the parent is null. The renderer is
// returned because callers reach the object through it.
SpriteRenderer* sprite(World& w, const std::string& name, Object* parent, const std::string& pic, Vec2 size,
                       Vec3 pos, int order) {
    Object* o = w.create(name, parent);
    o->setLocalPosition(pos);
    auto* s = o->add<SpriteRenderer>();
    s->sprite = pic;
    s->size = size;
    s->sortingOrder = order;
    // A flat picture would otherwise throw the shadow of a card.
    s->castShadows = false;
    return s;
}

std::string picture(const std::string& name, int width, int height,
                    const std::function<void(Painter&)>& draw) {
    Pictures::paint(name, width, height, draw);
    return name;
}

// The colour changes along y alone, so a narrow 64-pixel picture can be stretched over a wide
// backdrop. As a name is painted once, different colours need a different name.
std::string wash(const std::string& name, Color top, Color bottom) {
    return picture(name, 64, 256, [top, bottom](Painter& p) {
        p.fill(Path().rect({0, 0}, {64, 256}), Paint::linear({0, 0}, {0, 256}, top, bottom));
    });
}

// ---------------------------------------------------------------------------------------------------
// labels

Text* counter(World& w, const std::string& name, const std::string& caption, Color ink) {
    // The plain name goes to the number object; the other parts add a suffix, such as
    // "CountCanvas" and "CountPanel" for "Count".
    Object* root = w.create(name + "Canvas");
    root->add<Canvas>()->sortingOrder = 2;
    Object* panel =
        shellui::element(w, name + "Panel", root, {0.5f, 1.0f}, {0.0f, -330.0f}, {520.0f, 190.0f});
    // The panel is decoration, so it lets touches through to what lies beneath.
    shellui::image(panel, withAlpha(palette::paper, 0.55f), "rounded")->raycastTarget = false;
    // The caption hangs from the panel's top edge and the number stands on its bottom edge, so
    // changing the panel's height of 190 alters the gap between them.
    Object* top = shellui::element(w, name + "Caption", panel, {0.5f, 1.0f}, {0.0f, -45.0f}, {500.0f, 70.0f});
    top->add<Text>()->text = caption;
    Text* c = top->get<Text>();
    c->fontSize = 44.0f;
    c->color = withAlpha(ink, 0.8f);
    Object* num = shellui::element(w, name, panel, {0.5f, 0.0f}, {0.0f, 65.0f}, {500.0f, 100.0f});
    // The number's text is returned for the toy to update; the caption stays as set here.
    auto* t = num->add<Text>();
    t->text = "0";
    t->fontSize = 84.0f;
    t->color = ink;
    return t;
}

// ---------------------------------------------------------------------------------------------------
// effects

Prefab puff(Color color, int count, float speed, float size, const char* spriteName, float gravity) {
    // The copy taken of spriteName is the pointer, not the letters, so the string must live as
    // long as the prefab. Literals do.
    return [=](Object& root) {
        root.name = "Puff";
        auto* ps = root.add<ParticleSystem>();
        ps->duration = 0.6f;
        ps->bursts = {{0.0f, count}};
        ps->startLifetime = {0.35f, 0.7f};
        // Speed and size are upper limits, and each range starts at a fraction of them: speed 1.6
        // gives 0.64 to 1.6. The spread keeps the dots from flying out as one even ring.
        ps->startSpeed = {speed * 0.4f, speed};
        ps->startSize = {size * 0.6f, size};
        ps->startColor = color;
        ps->gravityModifier = gravity;
        ps->drag = 2.5f;
        ps->sizeAtEnd = 0.4f;
        ps->sprite = spriteName;
        // The object goes away by itself after the burst, so whoever spawns it needn't keep track
        // of it.
        ps->destroyWhenDone = true;
    };
}

// ---------------------------------------------------------------------------------------------------
// faces

namespace {

// The highlight goes on after the pupil, up and to the left. Its far edge reaches about 0.88 r, so
// it stays inside the dot.
void eyeDot(Painter& p, Vec2 at, float r, Color ink) {
    p.fill(Path().circle(at, r), ink);
    p.fill(Path().circle(at + Vec2(-r * 0.35f, -r * 0.4f), r * 0.35f), Color(1.0f));
}

// With y pointing down, 200 to 340 degrees is the top of the circle and 20 to 160 the bottom. The
// half-radius shift brings the visible arc back near the eye's position.
void closedEye(Painter& p, Vec2 at, float r, Color ink, bool up) {
    Path arc;
    if (up)
        arc.arc(at + Vec2(0, r * 0.5f), r, 200.0f, 340.0f);
    else
        arc.arc(at - Vec2(0, r * 0.5f), r, 20.0f, 160.0f);
    p.stroke(arc, ink, {.width = r * 0.45f});
}

} // namespace

// Measures are fractions of the size, so one face fits any square picture: the eye radius is 33
// pixels at 512 and 17 at 256.
void paintFace(Painter& p, int size, Mood mood, Color ink, Color blush) {
    const float s = static_cast<float>(size);
    const Vec2 le{0.34f * s, 0.42f * s}, re{0.66f * s, 0.42f * s};
    const Vec2 mouth{0.5f * s, 0.6f * s};
    const float eye = 0.065f * s;
    const Stroke line{.width = 0.03f * s};
    // The cheeks are painted first so that tears can run over them.
    if (mood != Mood::Grumpy && mood != Mood::Dizzy) {
        p.fill(Path().ellipse({0.22f * s, 0.56f * s}, {0.075f * s, 0.045f * s}), withAlpha(blush, 0.7f));
        p.fill(Path().ellipse({0.78f * s, 0.56f * s}, {0.075f * s, 0.045f * s}), withAlpha(blush, 0.7f));
    }
    // There is no default case: a new mood without its own case would get cheeks and no features.
    switch (mood) {
    case Mood::Happy:
        closedEye(p, le, eye, ink, true);
        closedEye(p, re, eye, ink, true);
        p.stroke(Path().arc(mouth - Vec2(0, 0.04f * s), 0.1f * s, 25.0f, 155.0f), ink, line);
        break;
    case Mood::Calm:
        eyeDot(p, le, eye, ink);
        eyeDot(p, re, eye, ink);
        p.stroke(Path().arc(mouth - Vec2(0, 0.03f * s), 0.06f * s, 30.0f, 150.0f), ink, line);
        break;
    case Mood::Grumpy:
        eyeDot(p, le + Vec2(0, 0.02f * s), eye * 0.8f, ink);
        eyeDot(p, re + Vec2(0, 0.02f * s), eye * 0.8f, ink);
        // Each brow drops towards the nose, from 0.11 above the eye line to 0.06.
        p.stroke(Path().moveTo(le + Vec2(-0.08f * s, -0.11f * s)).lineTo(le + Vec2(0.07f * s, -0.06f * s)),
                 ink, line);
        p.stroke(Path().moveTo(re + Vec2(0.08f * s, -0.11f * s)).lineTo(re + Vec2(-0.07f * s, -0.06f * s)),
                 ink, line);
        p.stroke(Path().arc(mouth + Vec2(0, 0.08f * s), 0.09f * s, 215.0f, 325.0f), ink, line);
        break;
    case Mood::Crying:
        p.stroke(Path().moveTo(le + Vec2(-eye, -eye)).lineTo(le + Vec2(eye, 0)).lineTo(le + Vec2(-eye, eye)),
                 ink, line);
        p.stroke(Path().moveTo(re + Vec2(eye, -eye)).lineTo(re + Vec2(-eye, 0)).lineTo(re + Vec2(eye, eye)),
                 ink, line);
        p.fill(Path().ellipse(mouth + Vec2(0, 0.04f * s), {0.08f * s, 0.07f * s}), ink);
        p.fill(Path().ellipse(mouth + Vec2(0, 0.08f * s), {0.045f * s, 0.025f * s}), palette::coral);
        for (float side : {-1.0f, 1.0f}) {
            // The side's sign picks the eye and mirrors the curve, so one formula draws both
            // tears.
            const Vec2 from = (side < 0 ? le : re) + Vec2(side * 0.02f * s, eye);
            p.stroke(Path().moveTo(from).quadTo(from + Vec2(side * 0.05f * s, 0.1f * s),
                                                from + Vec2(side * 0.03f * s, 0.24f * s)),
                     Color(0.45f, 0.75f, 1.0f, 0.9f), {.width = 0.035f * s});
        }
        break;
    case Mood::Laughing:
        closedEye(p, le, eye, ink, true);
        closedEye(p, re, eye, ink, true);
        // The top edge ends exactly where the half circle begins, 0.11 right of centre, so the
        // outline closes into an open mouth without a stray line.
        p.fill(Path()
                   .moveTo(mouth + Vec2(-0.11f * s, -0.01f * s))
                   .lineTo(mouth + Vec2(0.11f * s, -0.01f * s))
                   .arc(mouth - Vec2(0, 0.01f * s), 0.11f * s, 0.0f, 180.0f)
                   .close(),
               ink);
        p.fill(Path().ellipse(mouth + Vec2(0, 0.065f * s), {0.05f * s, 0.028f * s}), palette::coral);
        break;
    case Mood::Dizzy:
        for (Vec2 e : {le, re}) {
            p.stroke(Path().moveTo(e - Vec2(eye)).lineTo(e + Vec2(eye)), ink, line);
            p.stroke(Path().moveTo(e + Vec2(-eye, eye)).lineTo(e + Vec2(eye, -eye)), ink, line);
        }
        // The two curves meet at the mouth's centre, with control points equally far above and
        // below it, which makes a smooth wave.
        p.stroke(Path()
                     .moveTo(mouth + Vec2(-0.09f * s, 0.02f * s))
                     .quadTo(mouth + Vec2(-0.045f * s, -0.03f * s), mouth + Vec2(0, 0.02f * s))
                     .quadTo(mouth + Vec2(0.045f * s, 0.07f * s), mouth + Vec2(0.09f * s, 0.02f * s)),
                 ink, line);
        break;
    }
}

} // namespace fb::nature
