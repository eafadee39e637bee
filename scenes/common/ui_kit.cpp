/*
 * Assembles interface objects from rects, images, text and buttons. element() and filler() create
 * an object with its rect, while image() and button() add components to an object that already
 * exists.
 */
#include "scenes/common/ui_kit.h"

#include "platform/audio/audio.h"

namespace fb::shellui {

Color cardColor(int index) {
    static constexpr Color colors[] = {palette::coral, palette::sky,  palette::mint,  palette::lilac,
                                       palette::lemon, palette::pink, palette::orange};
    constexpr int n = static_cast<int>(sizeof colors / sizeof colors[0]);
    // Adding n lifts a negative remainder: with 7 colours, index 8 gives 1 (sky) and -1 gives 6
    // (orange).
    return colors[((index % n) + n) % n];
}

Object* element(World& w, std::string name, Object* parent, Vec2 anchor, Vec2 position, Vec2 size,
                Vec2 pivot) {
    Object* o = w.create(std::move(name), parent);
    RectTransform& r = rectOf(*o);
    r.setAnchor(anchor);
    r.pivot = pivot;
    r.size = size;
    o->setLocalPosition({position.x, position.y, 0.0f});
    return o;
}

Object* filler(World& w, std::string name, Object* parent, float inset) {
    Object* o = w.create(std::move(name), parent);
    RectTransform& r = rectOf(*o);
    r.anchorMin = Vec2(0.0f);
    r.anchorMax = Vec2(1.0f);
    // With the anchors on opposite corners, size is added to the parent's: an inset of 10 gives
    // -20, so a 300-wide parent gets a 280-wide child.
    r.size = Vec2(-2.0f * inset);
    return o;
}

Image* image(Object* o, Color color, std::string sprite, bool shadow) {
    auto* img = o->add<Image>();
    img->color = color;
    img->sprite = std::move(sprite);
    img->shadow = shadow;
    return img;
}

Text* label(World& w, Object* parent, std::string name, std::string text, float fontSize, Color color,
            TextAlign align) {
    Object* o = filler(w, std::move(name), parent);
    auto* t = o->add<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    return t;
}

Button* button(Object* o, const Component& owner, std::function<void()> onClick) {
    auto* b = o->add<Button>();
    auto* sound = o->add<AudioSource>(Clips::get("click/soft/2"));
    sound->setVolume(0.6f);
    // The press handler holds a Ref, not the raw pointer, and stays silent once the source is
    // gone. The sound plays on press; onClick is a separate listener tied to owner.
    Ref<AudioSource> s(sound);
    b->onPointerDown.push_back([s] {
        if (AudioSource* src = s.get()) src->play();
    });
    b->addListener(owner, std::move(onClick));
    return b;
}

} // namespace fb::shellui
