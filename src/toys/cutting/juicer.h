// The juicer: fruit dropped in by the buttons of a panel; after ten a black start button pulses, and pressing
// it spins the fruit down, fills the jug in the colour of the fruit added most, and a pour button fills a
// glass. The scene reloads two seconds after the glass is full.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"
#include "platform/render/components.h"

#include <array>
#include <vector>

namespace fb {

class AudioSource;
class ParticleSystem;

class grander : public Behaviour {
  public:
    static constexpr int kArmAt = 10;

    std::vector<Prefab> fruits; // apple, orange, kiwi, banana
    Ref<Object> fruitP;         // the basket; added fruit becomes its child
    Ref<Object> juice;          // in the jug; blend shape 0 is the fill level
    Ref<Object> blackBtn;       // the start button; its collider starts disabled
    Ref<Object> cutter;
    Ref<Object> cap;
    Ref<Object> jug;
    Ref<Object> machine;
    Ref<Object> glassJuice; // in the glass; blend shape 0 is the fill level
    Ref<Object> cam;
    Ref<Object> panel;  // the fruit buttons
    Ref<Object> jugBtn; // the pour button, shown once the jug is at the front
    Ref<Object> part1;  // the pouring stream
    int countFruit = 0;
    int appleVal = 0, ornageVal = 0, kiviVal = 0, banaVal = 0;
    std::array<int, 4> nums{};
    std::vector<MaterialRef> juiceMat;
    std::vector<Color> partColors;
    Ref<ParticleSystem> part;
    Ref<ParticleSystem> part2; // the settings the start colour is set through
    Ref<AudioSource> juicerS, gFill, fruitS;

    // Fruit buttons: 1 apple, 2 orange, 3 kiwi, 4 banana.
    void createFruit(int val);
    void clickJug();

  protected:
    void start() override;
    void update() override;

  private:
    void startMachine();
    void chooseColour();
    Seq fillJug();
    Seq fillGlass();
};

} // namespace fb
