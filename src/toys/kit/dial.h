// The ratchet dial: turning it clicks with a light continuous buzz; letting go stops both.
#pragma once
#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"

namespace fb {

class chakiScript : public Behaviour {
  public:
    Ref<Object> rotateObj;
    Ref<Object> moveObj;
    Ref<AudioSource> chakiS;

  protected:
    void onPointerDrag() override;
    void update() override;

  private:
    float objPos = 0.0f;
};

} // namespace fb
