/*
 * Reads keys and wheel once per frame and turns them into mute changes, list scrolling and card
 * focus. The mute state lives in the preference store: a press of M writes it, then the volume and
 * the speaker picture are both derived from the stored value. In the selection, a moved focus
 * index goes through reveal, which places the ring and scrolls if needed. Wheel and focus share
 * scrollTo, so the same limits hold for both.
 */
#include "shell/desktop_keys.h"

#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"
#include "shell/stored_values.h"

#include <algorithm>

namespace fb {

// ---------------------------------------------------------------------------------------------------
// Mute

bool storedMute() {
    return prefs().getInt(keys::soundMuted) != 0;
}

void applyStoredMute(World& w) {
    w.system<Audio>().setMasterVolume(storedMute() ? 0.0f : 1.0f);
}

void MuteKey::start() {
    applyStoredMute(world());
    show();
}

void MuteKey::update() {
    if (!world().input().keyPressed(Key::M)) return;
    // Stored first, because the volume and the picture below are both read back from the store.
    prefs().setInt(keys::soundMuted, storedMute() ? 0 : 1);
    applyStoredMute(world());
    show();
}

void MuteKey::show() {
    if (Image* i = speaker.get()) i->sprite = storedMute() ? "sound_off" : "sound_on";
}

// ---------------------------------------------------------------------------------------------------
// Selection keys

void SelectionKeys::update() {
    const Input& in = world().input();
    if (const float notches = in.wheel(); notches != 0.0f) {
        if (Object* c = scroll ? scroll->content.get() : nullptr)
            scrollTo(c->localPosition().y - notches * kWheelStep);
    }
    const int count = static_cast<int>(cards.size());
    // The wheel is handled before this return, so a list without cards can still scroll.
    if (count == 0) return;
    const int steps[] = {-columns, columns, -1, 1};
    const Key arrows[] = {Key::Up, Key::Down, Key::Left, Key::Right};
    for (int i = 0; i < 4; ++i)
        if (in.keyPressed(arrows[i])) moveFocus(steps[i]);
    // Enter comes after the arrows, so when both are pressed in one frame it opens the newly
    // focused card.
    if (in.keyPressed(Key::Enter)) openFocused();
}

void SelectionKeys::scrollTo(float y) {
    ScrollRect* s = scroll.get();
    Object* c = s ? s->content.get() : nullptr;
    if (!c) return;
    s->stopMovement();
    const Vec3 p = c->localPosition();
    // Only y changes. std::clamp needs topY to be no greater than bottomY.
    c->setLocalPosition({p.x, std::clamp(y, s->topY(), s->bottomY()), p.z});
}

void SelectionKeys::moveFocus(int by) {
    const int count = static_cast<int>(cards.size());
    // The first arrow focuses the first card on screen, or the first card of all.
    if (focused < 0) {
        // Card 0 stays the choice when there is no view to measure or no card lies wholly inside
        // it; the arrow's direction does not matter here.
        focused = 0;
        if (Ui* ui = world().findSystem<Ui>(); ui && view) {
            ui->layout();
            const auto v = ui->screenRect(*view);
            for (int i = 0; i < count && v; ++i) {
                Object* card = cards[static_cast<size_t>(i)].get();
                const auto r = card ? ui->screenRect(*card) : std::nullopt;
                if (r && r->max.y <= v->max.y && r->min.y >= v->min.y) {
                    focused = i;
                    break;
                }
            }
        }
    } else {
        // Stops at the ends instead of wrapping: with 7 cards in 2 columns, Down from index 5
        // gives 7, which becomes 6.
        focused = std::clamp(focused + by, 0, count - 1);
    }
    reveal();
}

// Scrolls just enough that the focused card is on screen, and puts the ring behind it.
void SelectionKeys::reveal() {
    Object* card = cards[static_cast<size_t>(focused)].get();
    if (!card) return;
    if (Object* ring = focus.get()) {
        ring->setActive(true);
        const Vec3 p = card->localPosition();
        // A ring 20 units taller than the card is placed 10 units higher, which centres it when
        // both are positioned by their top edges.
        ring->setLocalPosition({p.x, p.y + (rectOf(*ring).size.y - rectOf(*card).size.y) * 0.5f, p.z});
    }
    Ui* ui = world().findSystem<Ui>();
    ScrollRect* s = scroll.get();
    Object* c = s ? s->content.get() : nullptr;
    if (!ui || !view || !c) return;
    ui->layout();
    const auto r = ui->screenRect(*card), v = ui->screenRect(*view);
    if (!r || !v || r->size().y <= 0.0f) return;
    // Screen rectangles are in pixels but the list moves in canvas units. A 300-unit card drawn
    // 150 pixels high gives 2 units per pixel, so the 30-unit margin becomes 15 pixels.
    const float unitsPerPixel = rectOf(*card).size.y / r->size().y;
    const float margin = kMargin / unitsPerPixel;
    float dy = 0.0f; // pixels the list moves up
    if (r->max.y + margin > v->max.y) dy = v->max.y - margin - r->max.y;
    // Tested last, so for a card too tall to fit with both margins the lower edge decides.
    if (r->min.y - margin < v->min.y) dy = v->min.y + margin - r->min.y;
    if (dy != 0.0f) scrollTo(c->localPosition().y + dy * unitsPerPixel);
}

// As a tap on the card would: the lock's button while the card is locked, else the card's own.
void SelectionKeys::openFocused() {
    if (focused < 0) return;
    Object* card = cards[static_cast<size_t>(focused)].get();
    if (!card) return;
    Object* lock = card->findChild("Lock");
    Object* target = lock && lock->activeSelf() ? lock : card;
    if (Button* b = target->get<Button>()) clickButton(*b);
}

} // namespace fb
