// The button board with lamps, and the light switch that dims the room and relights it in a new colour.
#pragma once
#include "platform/core/behaviour.h"

#include <memory>
#include <string>
#include <vector>

namespace fb {

class AudioSource;
struct Material;

// A latching button "btn1", two rockers (zones "btn21"/"btn22" and "btn31"/"btn32") and three momentary
// buttons "btn4".."btn6", each lighting a lamp in a new colour.
class ButtonsScript : public Behaviour {
  public:
    Ref<Object> btn1;                   // latching
    Ref<Object> btn2, btn3;             // rockers
    Ref<Object> btn4, btn5, btn6;       // momentary: "scale_1"/"move_1" press, "scale_2"/"move_2" release
    Ref<Object> obj1, obj2, obj3, obj4; // lamps
    bool press1 = true;                 // the next tap pushes the latching button in
    bool press2 = true, press3 = true;
    bool countPress1 = false, countPress2 = false, countPress3 = false; // btn4..btn6 held down
    Ref<AudioSource> s1, s2, s3;
    std::vector<std::shared_ptr<Material>> obj1Mat; // lamp colours
    std::vector<std::shared_ptr<Material>> mat2;    // rocker colours

  protected:
    void update() override;

  private:
    void recolour(Object* o, const std::vector<std::shared_ptr<Material>>& from);
    void rock(Object* rocker, float degrees);
    void pressMomentary(Object* button, bool& held, Object* lamp);
    void releaseMomentary(Object* button, bool& held, Object* lamp);
};

// A wall switch: off dims the room's one lamp to 0.1 in the first colour; on relights it in the next.
class OnoffScript : public Behaviour {
  public:
    bool onIt = true;  // the light is on: the next tap turns it off
    Ref<Object> cam;   // carries the room's light
    Ref<Object> onOff; // the lever
    std::vector<Color> camClrs;
    int colorVal = 0;
    Ref<AudioSource> btnS;

  protected:
    void update() override;
};

} // namespace fb
