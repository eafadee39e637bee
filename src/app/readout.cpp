/*
 * Copies what an object shows into a plain struct and writes that struct as JSON keys. Reading and
 * writing are separate steps, so the values can be looked at without any JSON. A component that is
 * missing leaves its optional empty, which the writer turns into null.
 */
#include "app/readout.h"

#include "platform/anim/animator.h"
#include "platform/render/components.h"
#include "platform/ui/ui.h"

namespace fb {

ObjectReadout readout(const Object& o) {
    ObjectReadout r;
    // A label with no text gives "", not an empty optional, so it stays distinct from an object
    // without a label.
    if (const auto* t = o.get<Text>()) r.text = t->text;
    if (const auto* s = o.get<Slider>()) r.slider = s->value();
    if (const auto* l = o.get<Light>()) r.light = LightReadout{l->color, l->intensity};
    if (const auto* a = o.get<Animator>()) {
        AnimatorReadout ar;
        ar.state = a->currentState();
        if (const AnimationClip* clip = a->currentClip()) ar.clip = clip->name;
        ar.normalizedTime = a->normalizedTime();
        ar.parameters = a->parameters();
        r.animator = std::move(ar);
    }
    return r;
}

// Writes keys without braces, so the caller must have an object open in the writer.
void writeReadout(JsonWriter& j, const ObjectReadout& r) {
    j.key("text");
    if (r.text)
        j.value(*r.text);
    else
        j.null();
    j.key("slider");
    if (r.slider)
        j.value(*r.slider);
    else
        j.null();
    j.key("light");
    if (r.light)
        j.beginObject().vec("color", &r.light->color.x, 4).field("intensity", r.light->intensity).endObject();
    else
        j.null();
    j.key("animator");
    if (r.animator) {
        j.beginObject()
            .field("state", r.animator->state)
            .field("clip", r.animator->clip)
            .field("time", r.animator->normalizedTime);
        j.key("parameters").beginObject();
        for (const auto& [name, value] : r.animator->parameters)
            j.field(name, value);
        j.endObject().endObject();
    } else {
        j.null();
    }
}

} // namespace fb
