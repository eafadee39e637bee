// The roller cutter: a drum studded with cutter shapes spins without end; holding the blade button pushes the
// blade against it, and every shape the blade meets is cut out and drops away as a piece. The shapes come
// back as the drum carries them through the restoring zone (the kit's activeObj). Buttons switch drums.
//
// [SECTION] rollerScript: the drums, their spin, and the blade's push
// [SECTION] hitRollerPin: the blade's cut
#pragma once
#include "platform/core/world.h"

#include <vector>

namespace fb {

// The drum chosen, 1-based: the blade cuts pieces of that drum's shape.
struct rollerScriptShared {
    int rollerVal = 1;
};

// [SECTION] rollerScript
class rollerScript : public Behaviour {
  public:
    static constexpr float kAgainst = 1.15f; // the blade's local x on the drum
    static constexpr float kAway = 0.866f;

    Ref<Object> blade;
    // Each drum's first child holds its cutter shapes ("cutter").
    std::vector<Ref<Object>> roller;

    // The drum buttons, 1-based; a number past the drums does nothing.
    void selectVal(int val);
    // The blade button's pointer down and up.
    void clickDown();
    void pointerUp();

  protected:
    void start() override;

  private:
    void spin(Object* drum);
};

// [SECTION] hitRollerPin
class hitRollerPin : public Behaviour {
  public:
    static constexpr float kPush = 150.0f; // to the left, for one physics step

    Ref<Object> objP;        // the pieces' parent
    std::vector<Prefab> pin; // a piece per drum, with a kinematic rigid body
    Ref<Object> myObj;       // the last piece

  protected:
    void onTriggerEnter(Object& other) override;
};

} // namespace fb
