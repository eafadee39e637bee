// A bubble's two looks: `mat` is put back on its skinned mesh whenever the bubble becomes active, `mat1` is
// the pressed look the pop-it boards switch to (toys/press/popit.h).
#pragma once
#include "platform/core/behaviour.h"
#include "platform/render/components.h"

namespace fb {

class changemat : public Behaviour {
  public:
    MaterialRef mat;  // the normal look
    MaterialRef mat1; // the pressed look; read by the boards, never applied here

  protected:
    void onEnable() override;
};

} // namespace fb
