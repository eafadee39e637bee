// "Cars", "Insects" and "Bites": the flat tap-and-count toys, painted pictures seen from above.
#include "interaction/lifecycle.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/motion/mech_parts.h"
#include "scenes/motion/tap_pictures.h"
#include "sounds/sounds.h"
#include "toys/motion/tap_count.h"

#include <string>

namespace fb {

namespace {

SpriteRenderer* sprite(Object* o, const std::string& picture, Vec2 size, int order) {
    auto* s = o->add<SpriteRenderer>();
    s->sprite = picture;
    s->size = size;
    s->sortingOrder = order;
    return s;
}

// A picture filling the screen behind everything.
void backdrop(World& w, const std::string& picture, float halfHeight) {
    Object* o = w.create("Backdrop");
    o->setPosition({0.0f, 0.0f, 2.0f});
    sprite(o, picture, {halfHeight * 2.0f * 0.5625f * 1.02f, halfHeight * 2.0f * 1.02f}, 0);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Cars: a heap of toy cars on a play mat; each tapped car wobbles and drives off.

void buildCars(World& w) {
    constexpr float kHalf = 8.0f;
    mech::flatStage(w, palette::mintWash, kHalf);
    backdrop(w, tappics::playMat(), kHalf);

    Object* toy = w.create("CarHeap");
    auto* cars = toy->add<CarScript>();
    Object* spot = w.create("CarSpot");
    spot->setPosition({0.0f, -0.4f, 0.0f});
    cars->pos = spot;
    for (int k = 0; k < tappics::kCarKinds; ++k) {
        const std::string picture = tappics::car(k);
        cars->cars.push_back([picture](Object& root) {
            root.name = "Car";
            root.tag = "car";
            sprite(&root, picture, {1.3f, 2.275f}, 2);
            root.add<BoxCollider>()->size = {1.15f, 2.1f, 0.2f};
            sound(&root, sounds::carDrive());
            root.add<moveCar>()->setEnabled(false);
        });
    }
    cars->myPart = mech::burst("Exhaust", {.count = 9,
                                           .color = {0.85f, 0.86f, 0.9f, 0.85f},
                                           .speed = {0.6f, 1.6f},
                                           .size = {0.25f, 0.5f},
                                           .life = {0.4f, 0.8f},
                                           .sizeAtEnd = 2.2f});
    cars->countTxt = mech::counter(w, "Cars", palette::blue);
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// Insects: ladybirds, beetles and ants walking across a garden path; a tapped one is squashed flat.

void buildInsects(World& w) {
    constexpr float kHalf = 11.5f; // wide enough that the bugs walk in just past the edges
    mech::flatStage(w, palette::sandWash, kHalf);
    backdrop(w, tappics::lawn(), kHalf);

    Object* toy = w.create("InsectStream");
    auto* stream = toy->add<insectScript>();
    struct Kind {
        const char* name;
        tappics::Bug bug;
        Vec2 size;
        float stride; // seconds per step of the legs
    };
    const Kind kinds[] = {{"Ladybird", tappics::Bug::Ladybird, {1.9f, 2.375f}, 0.09f},
                          {"Beetle", tappics::Bug::Beetle, {2.0f, 2.5f}, 0.11f},
                          {"Ant", tappics::Bug::Ant, {1.6f, 2.0f}, 0.07f}};
    for (const Kind& k : kinds) {
        const std::string body = tappics::bugBody(k.bug);
        const std::string legs0 = tappics::bugLegs(k.bug, 0), legs1 = tappics::bugLegs(k.bug, 1);
        auto walk = std::make_shared<AnimationClip>();
        walk->name = "walk";
        walk->loop = true;
        walk->length = 2.0f * k.stride;
        walk->sprite("Legs", {{0.0f, legs0}, {k.stride, legs1}});
        auto controller = AnimatorController::single(walk);
        const std::string name = k.name;
        const Vec2 size = k.size;
        stream->insects.push_back([=](Object& root) {
            root.name = name;
            root.tag = "insects";
            sprite(&root, body, size, 3);
            root.add<BoxCollider>()->size = {size.x * 0.8f, size.y * 0.85f, 0.2f};
            Object* legsObj = root.world().create("Legs", &root);
            sprite(legsObj, legs0, size, 1);
            root.add<Animator>()->controller = controller;
            root.add<moveObj>();
        });
    }
    stream->part1 = mech::burst("Splat", {.count = 12,
                                          .color = {0.62f, 0.8f, 0.25f, 0.9f},
                                          .speed = {1.0f, 3.0f},
                                          .size = {0.15f, 0.35f},
                                          .life = {0.35f, 0.7f},
                                          .sizeAtEnd = 0.5f});
    Object* sounds = w.create("Squishes", toy);
    for (int v = 1; v <= sounds::kSquishVariants; ++v)
        stream->hitS.emplace_back(
            soundChild(w, sounds, "Squish" + std::to_string(v), sounds::insectSquish(v), 0.9f));
    stream->countTxt = mech::counter(w, "Bugs", palette::green);
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// Bites: a cookie, a doughnut, a pizza and a sandwich on a plate, each bitten away tap by tap.
// A bite mark is painted in the plate's own colour: laid over the food on the plain middle of the plate it
// hides the food under it, and where it reaches past the food it cannot be told from the plate.

void buildBites(World& w) {
    constexpr float kHalf = 8.0f;
    mech::flatStage(w, palette::peachWash, kHalf);
    backdrop(w, tappics::tableCloth(), kHalf);

    Object* plate = w.create("Plate");
    plate->setPosition({0.0f, -0.6f, 1.0f});
    sprite(plate, tappics::plate(), {8.4f, 8.4f}, 1);

    const std::vector<std::string> foods = tappics::foods();
    Object* food = w.create("Food");
    food->tag = "eat";
    food->setPosition({0.0f, -0.6f, 0.0f});
    sprite(food, foods.front(), {5.8f, 5.8f}, 2);
    food->add<SphereCollider>()->radius = 2.55f;

    Object* marks = w.create("BiteMarks");
    Object* toy = w.create("Eater");
    auto* eater = toy->add<eatScript>();
    eater->eat = food;
    eater->eatSp = foods;
    eater->eatP = marks;
    const std::string bite = tappics::biteMark();
    eater->eatMask = [bite](Object& root) {
        root.name = "Bite";
        sprite(&root, bite, {1.45f, 1.45f}, 5);
    };
    eater->eatPart = mech::burst("Crumbs", {.count = 10,
                                            .color = {0.86f, 0.62f, 0.32f, 1.0f},
                                            .speed = {1.0f, 2.6f},
                                            .size = {0.08f, 0.18f},
                                            .life = {0.4f, 0.7f},
                                            .gravity = 0.6f,
                                            .sizeAtEnd = 0.8f});
    Object* sounds = w.create("Crunches", toy);
    for (int v = 1; v <= sounds::kCrunchVariants; ++v)
        eater->eatS.emplace_back(
            soundChild(w, sounds, "Crunch" + std::to_string(v), sounds::biteCrunch(v), 0.9f));
    eater->countTxt = mech::counter(w, "Bites", palette::coral);
    addToyBar(w);
}

} // namespace fb
