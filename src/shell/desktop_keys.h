// The menus' keyboard and mouse habits on a desktop: in the selection the wheel and the arrows scroll the
// list, the arrows move a visible focus over the cards and Enter opens the focused one (through its lock
// when it has one, as a tap would); in the menus M mutes and unmutes the whole game, stored so it holds
// across restarts. Only the menu scenes carry these behaviours, so no toy ever loses a key to them.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

#include <vector>

namespace fb {

// [SECTION] mute: the stored switch, applied to the game's master volume
bool storedMute();
// Sets the master volume from the stored switch (0 when muted, full otherwise).
void applyStoredMute(World& w);

class MuteKey : public Behaviour {
  public:
    Ref<Image> speaker; // shows "sound_on" or "sound_off"

  protected:
    void start() override;
    void update() override;

  private:
    void show();
};

// [SECTION] selection keys
class SelectionKeys : public Behaviour {
  public:
    static constexpr float kWheelStep = 160.0f; // canvas units of list per wheel notch
    static constexpr float kMargin = 30.0f; // canvas units kept between a focused card and the view's edge

    Ref<ScrollRect> scroll;
    Ref<Object> view;               // the scroll view's object: what is on screen
    std::vector<Ref<Object>> cards; // in list order
    int columns = 2;
    Ref<Object> focus; // the ring shown behind the focused card
    int focused = -1;  // index into cards, -1 before the first arrow

  protected:
    void update() override;

  private:
    void scrollTo(float y);
    void moveFocus(int by);
    void reveal();
    void openFocused();
};

} // namespace fb
