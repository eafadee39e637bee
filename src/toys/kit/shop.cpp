/*
 * Keeps a spinner game's progress in stored preferences and runs its upgrade shop. At start the
 * shop loads the three levels and derives each multiplier and price from them; a purchase pays
 * from the stored coins, saves the new level and derives both again. Working values live in the
 * world's ShopLevels, while the coin count is read from storage each time it is needed. The arrow
 * sequences watch those same coins and prices and end by themselves once the upgrade is out of
 * reach.
 */
#include "toys/kit/shop.h"

#include "platform/core/world.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"

#include <cmath>

namespace fb::spinner {

// [SECTION] stored values
int32_t PrefsManager::LoadCoinsAmount() const {
    // Load and Save must spell a key alike, and renaming one would leave players' saved values
    // behind under the old name.
    return prefs().getInt("COINS");
}
void PrefsManager::SaveCoinsAmount(int32_t coins) {
    prefs().setInt("COINS", coins);
}
int32_t PrefsManager::LoadSpeedLevel() const {
    return prefs().getInt("SPEEDLEVEL");
}
void PrefsManager::SaveSpeedLevel(int32_t s) {
    prefs().setInt("SPEEDLEVEL", s);
}
int32_t PrefsManager::LoadGreaseLevel() const {
    return prefs().getInt("GREASELEVEL");
}
void PrefsManager::SaveGreaseLevel(int32_t s) {
    prefs().setInt("GREASELEVEL", s);
}
int32_t PrefsManager::LoadRestlessLevel() const {
    return prefs().getInt("RESTLESSLEVEL");
}
void PrefsManager::SaveRestlessLevel(int32_t s) {
    prefs().setInt("RESTLESSLEVEL", s);
}
int32_t PrefsManager::LoadMultiplierValue() const {
    return prefs().getInt("MULTIPLIER");
}
void PrefsManager::SaveMultiplierValue(int32_t m) {
    prefs().setInt("MULTIPLIER", m);
}
int32_t PrefsManager::LoadBestSpinAmount() const {
    return prefs().getInt("BESTSPINAMOUNT");
}
void PrefsManager::SaveBestSpinAmount(int32_t b) {
    prefs().setInt("BESTSPINAMOUNT", b);
}
int32_t PrefsManager::LoadSpinnerLevel() const {
    return prefs().getInt("SPINNERLEVEL");
}
void PrefsManager::SaveSpinnerLevel(int32_t level) {
    prefs().setInt("SPINNERLEVEL", level);
}
float PrefsManager::LoadSpinnerLevelFillAmount() const {
    return prefs().getFloat("SPINNERFILLAMOUNT");
}
void PrefsManager::SaveSpinnerLevelFillAmount(float fillAmount) {
    prefs().setFloat("SPINNERFILLAMOUNT", fillAmount);
}
int32_t PrefsManager::LoadSpinnerUnlocked(int32_t index) const {
    // Each spinner has its own key, so index 3 reads SPINNERUNLOCKED3.
    return prefs().getInt("SPINNERUNLOCKED" + std::to_string(index));
}
void PrefsManager::SaveSpinnerUnlocked(int32_t index) {
    // Stores 1 whatever was there before, so unlocking twice changes nothing.
    prefs().setInt("SPINNERUNLOCKED" + std::to_string(index), 1);
}
std::string PrefsManager::LoadExitTime() const {
    return prefs().getString("EXITDATETIME");
}
void PrefsManager::SaveExitTime(const std::string& t) {
    prefs().setString("EXITDATETIME", t);
}

// [SECTION] formulas
namespace {
// Two's-complement products, as the stored 32-bit integers behave.
int32_t mul(int32_t a, int32_t b) {
    // Unsigned arithmetic wraps by definition, where signed overflow would be undefined behaviour.
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
} // namespace

// Gives 1, 3, 6 for levels 1, 2, 3. The product before halving fits 32 bits up to level 46340.
int32_t triangularMultiplier(int32_t level) {
    // L * (L + 1) is always even, so the halving is exact.
    return mul(level, add(level, 1)) / 2;
}
int32_t tripleMultiplier(int32_t level) {
    return mul(3, level);
}
// With the triangular multiplier, levels 1, 2, 3 cost 10, 60, 180; with the triple one, 30, 120,
// 270. The triangular price fits 32 bits up to level 754.
int32_t upgradePrice(int32_t level, int32_t multiplier) {
    return mul(mul(10, level), multiplier);
}

// Relies on child order: the arrow must be the button's second child. Callers can pass a null
// result straight to setAlpha.
Image* arrowOf(Object* shopButton) {
    if (!shopButton) return nullptr;
    Object* arrow = shopButton->child(1);
    return arrow ? arrow->get<Image>() : nullptr;
}

namespace {
void setAlpha(Image* img, float a) {
    if (img) img->color.w = a;
}
// A stored 0 becomes level 1; level 0 would make the multiplier, and with it the price, 0.
int32_t levelOrOne(int32_t stored) {
    return stored == 0 ? 1 : stored;
}
} // namespace

// [SECTION] shop
void UpgradeManager::start() {
    PrefsManager* pm = PPM.get();
    // Without the stored values nothing is loaded, and no listener is added either.
    if (!pm) return;

    levels().speedLevel = levelOrOne(pm->LoadSpeedLevel());
    levels().speedMultiplier = triangularMultiplier(levels().speedLevel);
    // Level, multiplier and price must be set in this order, as each is worked out from the one
    // before.
    levels().speedUpgradePrice = upgradePrice(levels().speedLevel, levels().speedMultiplier);
    setAlpha(arrowOf(SpeedShopButton.get()), 0.0f);

    // The buttons may outlive this shop: the listeners are the shop's own.
    if (Button* b = PurchaseGreaseButton.get()) b->addListener(*this, &UpgradeManager::TryUpgradeGrease);
    levels().greaseLevel = levelOrOne(pm->LoadGreaseLevel());
    levels().greaseMultiplier = tripleMultiplier(levels().greaseLevel);
    levels().greaseUpgradePrice = upgradePrice(levels().greaseLevel, levels().greaseMultiplier);
    setAlpha(arrowOf(GreaseShopButton.get()), 0.0f);

    if (Button* b = PurchaseRestlessButton.get()) b->addListener(*this, &UpgradeManager::TryUpgradeRestless);
    levels().restlessLevel = levelOrOne(pm->LoadRestlessLevel());
    levels().restlessMultiplier = triangularMultiplier(levels().restlessLevel);
    levels().restlessUpgradePrice = upgradePrice(levels().restlessLevel, levels().restlessMultiplier);
    setAlpha(arrowOf(RestlessShopButton.get()), 0.0f);
}

// Const only for the manager: the returned reference is writable, and callers change the shared
// values through it.
ShopLevels& UpgradeManager::levels() const {
    return world().lasting<ShopLevels>();
}

// A missing PrefsManager counts as having no coins.
int32_t UpgradeManager::coins() const {
    const PrefsManager* pm = PPM.get();
    return pm ? pm->LoadCoinsAmount() : 0;
}

// Having exactly the price is enough. The old price must be paid before the level moves, because
// the last line replaces it. With 100 coins at level 2 the price is 60: 40 coins stay, the level
// becomes 3, the multiplier 6 and the next price 180.
void UpgradeManager::TryUpgradeSpeed() {
    PrefsManager* pm = PPM.get();
    if (!pm || pm->LoadCoinsAmount() < levels().speedUpgradePrice) return;
    pm->SaveCoinsAmount(sub(pm->LoadCoinsAmount(), levels().speedUpgradePrice));
    levels().speedLevel = add(levels().speedLevel, 1);
    pm->SaveSpeedLevel(levels().speedLevel);
    levels().speedMultiplier = triangularMultiplier(levels().speedLevel);
    levels().speedUpgradePrice = upgradePrice(levels().speedLevel, levels().speedMultiplier);
}

void UpgradeManager::TryUpgradeGrease() {
    PrefsManager* pm = PPM.get();
    if (!pm || pm->LoadCoinsAmount() < levels().greaseUpgradePrice) return;
    pm->SaveCoinsAmount(sub(pm->LoadCoinsAmount(), levels().greaseUpgradePrice));
    levels().greaseLevel = add(levels().greaseLevel, 1);
    pm->SaveGreaseLevel(levels().greaseLevel);
    levels().greaseMultiplier = tripleMultiplier(levels().greaseLevel);
    levels().greaseUpgradePrice = upgradePrice(levels().greaseLevel, levels().greaseMultiplier);
}

void UpgradeManager::TryUpgradeRestless() {
    PrefsManager* pm = PPM.get();
    if (!pm || pm->LoadCoinsAmount() < levels().restlessUpgradePrice) return;
    pm->SaveCoinsAmount(sub(pm->LoadCoinsAmount(), levels().restlessUpgradePrice));
    levels().restlessLevel = add(levels().restlessLevel, 1);
    pm->SaveRestlessLevel(levels().restlessLevel);
    // After a purchase the restless multiplier follows the grease rule, unlike at shop start.
    levels().restlessMultiplier = tripleMultiplier(levels().restlessLevel);
    levels().restlessUpgradePrice = upgradePrice(levels().restlessLevel, levels().restlessMultiplier);
}

// The three tests are independent and reserve no coins, so several arrows can bob over the same
// balance.
void UpgradeManager::CheckIfUpgradeAvailable() {
    if (coins() >= levels().speedUpgradePrice) startSequence(AnimateSpeedArrow(), "AnimateSpeedArrow");
    if (coins() >= levels().greaseUpgradePrice) startSequence(AnimateGreaseArrow(), "AnimateGreaseArrow");
    if (coins() >= levels().restlessUpgradePrice)
        startSequence(AnimateRestlessArrow(), "AnimateRestlessArrow");
}

Seq UpgradeManager::AnimateSpeedArrow() {
    // Not a coroutine itself: it hands back the one animateArrow makes, with the field that holds
    // this arrow's own phase. The price's address is used across waits, so the ShopLevels object
    // must stay in place while the arrow bobs.
    return animateArrow(SpeedShopButton, speedArrowInitialPos, &UpgradeManager::angleSpeed,
                        &levels().speedUpgradePrice);
}
Seq UpgradeManager::AnimateGreaseArrow() {
    return animateArrow(GreaseShopButton, greaseArrowInitialPos, &UpgradeManager::angleGrease,
                        &levels().greaseUpgradePrice);
}
Seq UpgradeManager::AnimateRestlessArrow() {
    return animateArrow(RestlessShopButton, restlessArrowInitialPos, &UpgradeManager::angleRestless,
                        &levels().restlessUpgradePrice);
}

// The price is read through a pointer so a purchase made while the arrow bobs is seen on its next step.
Seq UpgradeManager::animateArrow(Ref<Object> shopButton, Ref<Object> restPos, float UpgradeManager::*angle,
                                 const int32_t* price) {
    // The Refs come in by value, so the coroutine keeps its own copies across waits. The image is
    // fetched again through arrow on each step instead of holding a raw pointer.
    Ref<Image> arrow = arrowOf(shopButton.get());
    setAlpha(arrow.get(), 1.0f);
    const float d = 3.0f;
    this->*angle = 0.0f;
    for (;;) {
        Image* img = arrow.get();
        // Checked before each move, so a purchase or any other spending that drops the coins below
        // the price hides the arrow and ends the sequence.
        if (coins() < *price) {
            setAlpha(img, 0.0f);
            co_await nextFrame();
            co_return;
        }
        // The phase grows by 3 * 3 = 9 radians a second, so one bob takes about 0.7 s and swings 3
        // units either side of the rest position.
        this->*angle += d * d * world().time().deltaTime;
        Object* rest = restPos.get();
        if (img && rest)
            img->object()->setPosition(rest->position() + Vec3(0.0f, d * std::sin(this->*angle), 0.0f));
        co_await waitSeconds(0.001f);
    }
}

} // namespace fb::spinner
