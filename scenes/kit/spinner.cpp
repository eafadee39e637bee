
#include "toys/kit/spinner.h"
#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/kit/spinner_models.h"
#include "sounds/sounds.h"
#include "toys/kit/shop.h"

#include <array>
#include <memory>
#include <string>

namespace fb {

namespace {

using namespace spinner;

// Shows the shop's levels, prices and balance; rewrites a label only when its number changes.
class ShopLabels : public Behaviour {
  public:
    Ref<PrefsManager> PPM;
    Ref<Text> levels[3];
    Ref<Text> prices[3];
    Ref<Text> coins;

  protected:
    void update() override {
        const ShopLevels& shop = world().lasting<ShopLevels>();
        const int32_t lv[3] = {shop.speedLevel, shop.greaseLevel, shop.restlessLevel};
        const int32_t pr[3] = {shop.speedUpgradePrice, shop.greaseUpgradePrice, shop.restlessUpgradePrice};
        for (int i = 0; i < 3; ++i) {
            show(levels[i], shownLevel_[i], lv[i], "Level ", "");
            show(prices[i], shownPrice_[i], pr[i], "", "");
        }
        if (const PrefsManager* pm = PPM.get()) show(coins, shownCoins_, pm->LoadCoinsAmount(), "", " coins");
    }

  private:
    static void show(const Ref<Text>& t, int64_t& shown, int32_t value, const char* before,
                     const char* after) {
        Text* txt = t.get();
        if (!txt || shown == value) return;
        shown = value;
        txt->text = before + std::to_string(value) + after;
    }
    int64_t shownLevel_[3] = {-1LL << 40, -1LL << 40, -1LL << 40};
    int64_t shownPrice_[3] = {-1LL << 40, -1LL << 40, -1LL << 40};
    int64_t shownCoins_ = -1LL << 40;
};

// [SECTION] tuning: masses, drags and flick strength of each model
// A flick across the screen (about 900 pixels) takes a resting model to roughly 35 rad/s, a short one to a
// slow whirr; flicks add up to the cap. speedCoef is about 1.94 times each body's inertia about the axle.
const ModelTuning kClassic{0.3f, 0.12f, 50.0f, 0.62f};
const ModelTuning kTriBar{0.36f, 0.09f, 50.0f, 0.78f}; // heavy end weights coast longest
const ModelTuning kDisc{0.3f, 0.15f, 50.0f, 0.62f};
const ModelTuning kDualFront{0.2f, 0.12f, 50.0f, 0.13f};
const ModelTuning kDualBack{0.22f, 0.14f, 50.0f, 1.0f}; // turned only through the front's flicks

constexpr Color kInk{0.16f, 0.14f, 0.3f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// [SECTION] UI helpers
Object* element(World& w, const char* name, Object* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    Object* o = w.create(name, parent);
    auto& r = rectOf(*o);
    r.setAnchor(anchor);
    r.size = size;
    o->setLocalPosition({pos, 0.0f});
    return o;
}

Image* image(Object* o, const char* sprite, Color c, bool shadow = false) {
    auto* img = o->add<Image>();
    img->sprite = sprite;
    img->color = c;
    img->shadow = shadow;
    return img;
}

Text* label(World& w, const char* name, Object* parent, Vec2 pos, Vec2 size, const char* text, float fontSize,
            Color c) {
    Object* o = element(w, name, parent, {0.5f, 0.5f}, pos, size);
    auto* t = o->add<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = c;
    return t;
}

struct UpgradeCard {
    Object* shopButton;
    Object* arrowRest;
    Button* purchase;
    Text* level;
    Text* price;
};

// A card of the shop: the upgrade's tab (with its arrow as child 1), its level and its buy button.
UpgradeCard upgradeCard(World& w, Object* parent, const char* title, const std::string& key, float x,
                        Color tint) {
    Object* card = element(w, (key + "Card").c_str(), parent, {0.5f, 0.5f}, {x, -20.0f}, {320.0f, 420.0f});
    image(card, "rounded", {1.0f, 1.0f, 1.0f, 0.92f}, true)->raycastTarget = false;

    Object* tab =
        element(w, (key + "ShopButton").c_str(), card, {0.5f, 0.5f}, {0.0f, 125.0f}, {290.0f, 130.0f});
    image(tab, "rounded", tint);
    tab->add<Button>();
    label(w, "Label", tab, {-20.0f, 0.0f}, {230.0f, 90.0f}, title, 52.0f, kWhite);
    // The arrow bobs about its resting marker; both share the tab so their positions compare directly.
    const Vec2 arrowAt{112.0f, 40.0f};
    Object* arrow = element(w, "Arrow", tab, {0.5f, 0.5f}, arrowAt, {66.0f, 66.0f});
    image(arrow, "arrow_up", {1.0f, 0.86f, 0.1f, 0.0f})->raycastTarget = false;
    Object* rest = element(w, "ArrowRest", tab, {0.5f, 0.5f}, arrowAt, {66.0f, 66.0f});

    Text* level =
        label(w, (key + "Level").c_str(), card, {0.0f, 10.0f}, {290.0f, 70.0f}, "Level 1", 44.0f, kInk);

    Object* buy = element(w, ("Purchase" + key + "Button").c_str(), card, {0.5f, 0.5f}, {0.0f, -120.0f},
                          {260.0f, 110.0f});
    image(buy, "pill", {0.2f, 0.78f, 0.38f, 1.0f}, true);
    auto* button = buy->add<Button>();
    Object* coin = element(w, "Coin", buy, {0.5f, 0.5f}, {-78.0f, 0.0f}, {56.0f, 56.0f});
    image(coin, "coin", {1.0f, 0.8f, 0.15f, 1.0f})->raycastTarget = false;
    Text* price = label(w, "Price", buy, {28.0f, 0.0f}, {170.0f, 90.0f}, "10", 48.0f, kWhite);
    return {tab, rest, button, level, price};
}

} // namespace

// [SECTION] the scene
void buildFidgetSpinner(World& w) {
    // Looking down at the table from close by, so the spinner fills the screen between the picker and the
    // shop tab and its parts stay above where the open shop reaches; the fill hangs low at the left of the
    // table.
    stage(w, {.camera = {0.0f, 5.544f, -2.338f},
              .cameraEuler = {70.0f, 0.0f, 0.0f},
              .background = {0.3f, 0.25f, 0.58f, 1.0f},
              .keyIntensity = 1.1f,
              .keyEuler = {55.0f, -35.0f, 0.0f},
              .fillOffset = {-2.5f, -4.33f, 1.37f},
              .fillIntensity = 0.5f,
              .fillRange = 12.0f});

    Object* table = w.create("Table");
    table->setPosition({0.0f, -0.45f, 0.0f});
    auto* tr = table->add<MeshRenderer>();
    tr->mesh = shapes::plane({16.0f, 16.0f});
    tr->material = makeMaterial("Table", {0.3f, 0.25f, 0.58f, 1.0f}, 0.2f);
    tr->castShadows = false;
    Object* mat = w.create("Mat");
    mat->setPosition({0.0f, -0.44f, 0.0f});
    auto* mr = mat->add<MeshRenderer>();
    mr->mesh = shapes::disc(1.95f, 64);
    mr->material = makeMaterial("Mat", {0.42f, 0.36f, 0.74f, 1.0f}, 0.3f);
    mr->castShadows = false;

    // Models: only the first is shown when the scene starts.
    Object* models[4] = {buildClassicSpinner(w, kClassic), buildTriBarSpinner(w, kTriBar),
                         buildDiscSpinner(w, kDisc), buildDualSpinner(w, kDualFront, kDualBack)};
    for (int i = 1; i < 4; ++i)
        models[i]->setActive(false);

    // Sounds
    Object* soundObj = w.create("SoundController");
    Object* whirrObj = w.create("FidgetSound", soundObj);
    AudioSourceDef whirrDef;
    whirrDef.clip = sounds::whirrLoop();
    whirrDef.loop = true;
    whirrDef.volume = 0.8f;
    auto* whirr = whirrObj->add<AudioSource>(whirrDef);
    Object* tabObj = w.create("SwitchTabSound", soundObj);
    auto* tabClick = tabObj->add<AudioSource>(sounds::click(sounds::ClickKind::Soft, 2));
    auto* sc = soundObj->add<SoundController>();
    sc->FidgetSound = whirr;
    sc->SwitchTabSound = tabClick;

    Object* pickerObj = w.create("SpinnerSelect");
    auto* picker = pickerObj->add<selectSpinner>();
    for (Object* m : models)
        picker->spiner.push_back(m);
    picker->soundObj = soundObj;

    // [SECTION] UI: model buttons at the top, the shop at the bottom
    Object* canvasObj = w.create("Canvas");
    canvasObj->add<Canvas>();

    struct ModelButton {
        const char* name;
        const char* text;
        Color color;
    };
    const ModelButton buttons[4] = {{"ClassicButton", "Classic", {1.0f, 0.16f, 0.52f, 1.0f}},
                                    {"TriBarButton", "Tri-bar", {0.12f, 0.45f, 1.0f, 1.0f}},
                                    {"DiscButton", "Disc", {0.18f, 0.86f, 0.56f, 1.0f}},
                                    {"DualButton", "Dual", {1.0f, 0.52f, 0.08f, 1.0f}}};
    Ref<SoundController> soundRef = sc;
    // The shown model's button wears a full dot, the others a faint one.
    auto dots = std::make_shared<std::array<Ref<Image>, 4>>();
    for (int i = 0; i < 4; ++i) {
        Object* b = element(w, buttons[i].name, canvasObj, {0.5f, 1.0f}, {-360.0f + 240.0f * i, -330.0f},
                            {190.0f, 190.0f});
        image(b, "circle", buttons[i].color, true);
        Object* dot = element(w, "Dot", b, {0.5f, 0.5f}, {0, 0}, {96.0f, 96.0f});
        Image* dotImage = image(dot, "circle", {1.0f, 1.0f, 1.0f, i == 0 ? 1.0f : 0.35f});
        dotImage->raycastTarget = false;
        (*dots)[i] = dotImage;
        label(w, "Label", b, {0.0f, -130.0f}, {230.0f, 60.0f}, buttons[i].text, 40.0f, kWhite);
        b->add<Button>()->addListener(*picker, [picker, soundRef, dots, i] {
            picker->select_spinner(i);
            if (auto* s = soundRef.get()) s->PlaySwitchTabSound();
            for (int k = 0; k < 4; ++k)
                if (Image* d = (*dots)[k].get()) d->color.w = k == i ? 1.0f : 0.35f;
        });
    }

    Object* shopObj = w.create("Shop");
    auto* ppm = shopObj->add<PrefsManager>();
    auto* shop = shopObj->add<UpgradeManager>();
    shop->PPM = ppm;

    Object* body = element(w, "ShopBody", canvasObj, {0.5f, 0.0f}, {0.0f, 430.0f}, {1040.0f, 560.0f});
    image(body, "rounded", {0.2f, 0.16f, 0.42f, 0.96f}, true);
    Object* coinIcon = element(w, "CoinIcon", body, {0.5f, 0.5f}, {-120.0f, 232.0f}, {60.0f, 60.0f});
    image(coinIcon, "coin", {1.0f, 0.8f, 0.15f, 1.0f})->raycastTarget = false;
    Text* coins = label(w, "Coins", body, {40.0f, 232.0f}, {300.0f, 70.0f}, "0 coins", 46.0f, kWhite);

    const UpgradeCard speed = upgradeCard(w, body, "Speed", "Speed", -345.0f, {1.0f, 0.33f, 0.3f, 1.0f});
    const UpgradeCard grease = upgradeCard(w, body, "Grease", "Grease", 0.0f, {0.16f, 0.66f, 0.95f, 1.0f});
    const UpgradeCard restless =
        upgradeCard(w, body, "Restless", "Restless", 345.0f, {0.7f, 0.36f, 0.95f, 1.0f});
    shop->SpeedShopButton = speed.shopButton;
    shop->GreaseShopButton = grease.shopButton;
    shop->RestlessShopButton = restless.shopButton;
    shop->speedArrowInitialPos = speed.arrowRest;
    shop->greaseArrowInitialPos = grease.arrowRest;
    shop->restlessArrowInitialPos = restless.arrowRest;
    shop->PurchaseSpeedButton = speed.purchase;
    shop->PurchaseGreaseButton = grease.purchase;
    shop->PurchaseRestlessButton = restless.purchase;
    // Only the speed purchase is bound here; the shop attaches the other two itself when it starts.
    speed.purchase->addListener(*shop, &UpgradeManager::TryUpgradeSpeed);
    for (Object* tab : {speed.shopButton, grease.shopButton, restless.shopButton})
        tab->get<Button>()->addListener(*sc, &SoundController::PlaySwitchTabSound);
    body->setActive(false);

    // The tab that opens and closes the shop; opening it looks for affordable upgrades.
    Object* shopTab = element(w, "ShopTab", canvasObj, {0.5f, 0.0f}, {0.0f, 90.0f}, {440.0f, 120.0f});
    image(shopTab, "pill", {0.2f, 0.16f, 0.42f, 1.0f}, true);
    label(w, "Label", shopTab, {0, 0}, {400.0f, 90.0f}, "Upgrades", 52.0f, kWhite);
    Ref<Object> bodyRef = body;
    shopTab->add<Button>()->addListener(*shop, [shop, bodyRef, soundRef] {
        Object* b = bodyRef.get();
        if (!b) return;
        const bool open = !b->activeSelf();
        b->setActive(open);
        if (auto* s = soundRef.get()) s->PlaySwitchTabSound();
        if (open) shop->CheckIfUpgradeAvailable();
    });

    auto* labels = shopObj->add<ShopLabels>();
    labels->PPM = ppm;
    labels->coins = coins;
    const UpgradeCard* cards[3] = {&speed, &grease, &restless};
    for (int i = 0; i < 3; ++i) {
        labels->levels[i] = cards[i]->level;
        labels->prices[i] = cards[i]->price;
    }

    addToyBar(w);
}

} // namespace fb
