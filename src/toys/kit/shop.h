// The spinner's upgrade shop (speed, grease, restless) and the typed accessors of its stored values.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"

#include <cstdint>
#include <string>

namespace fb {
class Button;
class Image;
} // namespace fb

namespace fb::spinner {

// Every stored value of the spinner, one accessor pair per key, read and written straight through.
class PrefsManager : public Behaviour {
  public:
    int32_t LoadCoinsAmount() const;
    void SaveCoinsAmount(int32_t coins);
    int32_t LoadSpeedLevel() const;
    void SaveSpeedLevel(int32_t s);
    int32_t LoadGreaseLevel() const;
    void SaveGreaseLevel(int32_t s);
    int32_t LoadRestlessLevel() const;
    void SaveRestlessLevel(int32_t s);
    int32_t LoadMultiplierValue() const;
    void SaveMultiplierValue(int32_t m);
    int32_t LoadBestSpinAmount() const;
    void SaveBestSpinAmount(int32_t b);
    int32_t LoadSpinnerLevel() const;
    void SaveSpinnerLevel(int32_t level);
    float LoadSpinnerLevelFillAmount() const;
    void SaveSpinnerLevelFillAmount(float fillAmount);
    int32_t LoadSpinnerUnlocked(int32_t index) const;
    void SaveSpinnerUnlocked(int32_t index);
    std::string LoadExitTime() const;
    void SaveExitTime(const std::string& t);
};

// The level arithmetic is 32-bit and wraps like the stored integers do, instead of overflowing into
// undefined behaviour when a stored level is absurdly large.
int32_t triangularMultiplier(int32_t level);             // L * (L + 1) / 2
int32_t tripleMultiplier(int32_t level);                 // 3 * L
int32_t upgradePrice(int32_t level, int32_t multiplier); // 10 * L * multiplier

// Derived from the stored levels when the shop starts and after each purchase; SpinnerControl reads the first
// two multipliers. They outlive the scene, for the run of the game (World::lasting), as the stored levels do.
struct ShopLevels {
    int32_t speedLevel = 0;
    int32_t speedMultiplier = 0;
    int32_t speedUpgradePrice = 0;
    int32_t greaseLevel = 0;
    int32_t greaseMultiplier = 0;
    int32_t greaseUpgradePrice = 0;
    int32_t restlessLevel = 0;
    int32_t restlessMultiplier = 0;
    int32_t restlessUpgradePrice = 0;
};

class UpgradeManager : public Behaviour {
  public:
    // The levels, multipliers and prices of this run (see ShopLevels).
    ShopLevels& levels() const;

    Ref<PrefsManager> PPM;
    Ref<Button> PurchaseSpeedButton;
    Ref<Button> PurchaseGreaseButton;
    Ref<Button> PurchaseRestlessButton;
    // Child 1 of each shop button is its arrow image.
    Ref<Object> SpeedShopButton;
    Ref<Object> GreaseShopButton;
    Ref<Object> RestlessShopButton;
    // Where each arrow rests between bobs.
    Ref<Object> speedArrowInitialPos;
    Ref<Object> greaseArrowInitialPos;
    Ref<Object> restlessArrowInitialPos;
    // Bob phase of each arrow, radians.
    float angleSpeed = 0.0f;
    float angleGrease = 0.0f;
    float angleRestless = 0.0f;

    void TryUpgradeSpeed();
    void TryUpgradeGrease();
    void TryUpgradeRestless();
    // Starts the bobbing of every arrow whose upgrade the coins cover.
    void CheckIfUpgradeAvailable();

    Seq AnimateSpeedArrow();
    Seq AnimateGreaseArrow();
    Seq AnimateRestlessArrow();

  protected:
    void start() override;

  private:
    Seq animateArrow(Ref<Object> shopButton, Ref<Object> restPos, float UpgradeManager::*angle,
                     const int32_t* price);
    int32_t coins() const;
};

// The arrow image of a shop button (child 1), or null.
Image* arrowOf(Object* shopButton);

} // namespace fb::spinner
