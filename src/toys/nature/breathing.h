// The breathing exercise: a circle grows while the caption says "breathe in" and shrinks while it says
// "breathe out", each caption fading over the other, and a counter shows the breaths taken. No input.
//
// One breath is 8.6 s: 4 s in, 0.6 s of caption change (the breath is counted 0.4 s into it), 4 s out. The
// circle's tweens start 0.2 s after the caption's and end with them.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"

#include <string>
#include <vector>

namespace fb {

class Text;

class breathScript : public Behaviour {
  public:
    Ref<Object> circle;
    Ref<Object> name1;              // the caption: a sprite with the fades "in" and "out"
    std::vector<std::string> names; // [0] while breathing in, [1] while breathing out
    Ref<Text> countTxt;
    int count = 0;

    void breathIn();
    void fadeIt();
    void breathOut();

  protected:
    void start() override;

  private:
    void showCaption(int i);
    void fade(const char* id);
    Seq changeFade2();
    Seq changeFade();
};

} // namespace fb
