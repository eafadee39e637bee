// The pop-it boards driven through their real scenes: touches in, weights, sounds, pulses and turns out.
#include "interaction/changemat.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/services/services.h"
#include "scenes/catalogue.h"
#include "tests/toy_harness.h"
#include "toys/press/popit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fb {
namespace {

using Finder = std::function<Object*(World&)>;

// Fixture for the scene tests. Each test loads a scene into the harness world `w`, drives it with
// pointer input frame by frame, and reads the result from bubble weights, colliders, audio events
// and recorded pulses.
class PopIt : public ::testing::Test, public testing::ToyHarness {
  protected:
    using ToyHarness::screenOf;
    // Declaring this overload would hide the harness versions of `screenOf`; the using-declaration
    // above keeps them callable here.
    Vec2 screenOf(Object* bubble) { return ToyHarness::screenOf(*bubble); }
    // Finger down on the bubble for one frame (the press frame); it stays down.
    void touch(Object* bubble) { press(*bubble); }
    void lift() { release(); }
    void tap(Object* bubble) { ToyHarness::tap(*bubble); }
    // Taps children in index order, one complete tap each. A negative count means the whole side,
    // while `n - 1` lets a test stop one press short of a turn.
    void tapAll(Object* side, int count = -1) {
        const int n = count < 0 ? side->childCount() : count;
        for (int i = 0; i < n; ++i)
            tap(side->child(i));
    }

    // Blend shape 0 is how far the bubble is pushed in. Zero is the rest pose, and a finished
    // press can overshoot 100: the long series ends at 109.
    static float weight(Object* b) { return b->get<SkinnedMeshRenderer>()->getBlendShapeWeight(0); }
    // A press switches the bubble's collider off, so an enabled collider means the bubble can be
    // pressed again.
    static bool armed(Object* b) { return b->get<BoxCollider>()->enabled(); }
    // Asks that every bubble match `on`, so `allArmed(side, false)` is stricter than the negation
    // of `allArmed(side, true)`: a half-pressed side fails both. An empty side passes either way.
    static bool allArmed(Object* side, bool on) {
        for (Object* b : side->children())
            if (armed(b) != on) return false;
        return true;
    }
    // Bubbles at weight 0; dimples told to rest (their animation then eases back).
    static bool allAtRest(Object* side) {
        for (Object* b : side->children()) {
            // Bubbles with an Animator are judged by the bool that drives them, since their weight
            // is still easing back when the flag has already cleared.
            if (auto* anim = b->get<Animator>()) {
                if (anim->getBool("playIt")) return false;
            } else if (weight(b) != 0.0f) {
                return false;
            }
        }
        return true;
    }
    static bool facing(Object* o, Vec3 euler, bool world) {
        const Quat q = world ? o->rotation() : o->localRotation();
        // The absolute value is needed because q and -q are the same rotation. A dot above 0.9999
        // allows about 1.6 degrees of error, as the angle between them is 2·acos(0.9999).
        return std::abs(glm::dot(q, quatFromEuler(euler))) > 0.9999f;
    }

    // "play" events of pop clips (any source), or of one source.
    int plays(std::string_view clipPrefix, std::string_view source = {}) {
        // Counts start events, not sounding clips, so restarting a clip adds one and a press that
        // leaves it running adds none. An empty prefix matches any clip.
        int n = 0;
        for (auto& e : w.system<Audio>().events())
            if (e.kind == "play" && e.clip.starts_with(clipPrefix) &&
                (source.empty() || e.source.find(source) != std::string::npos))
                ++n;
        return n;
    }
    // Returns the frame of the earliest matching event in the log, or -1 if that source has not
    // played. A caller comparing it with a later frame gets a negative difference, which fails a
    // lower bound.
    long firstPlayFrame(std::string_view source) {
        for (auto& e : w.system<Audio>().events())
            if (e.kind == "play" && e.source.find(source) != std::string::npos) return e.frame;
        return -1;
    }
};

// Where each member's bubbles are.
Object* designFront(World& w) {
    return w.findComponent<popIt>()->front[0].get();
}
Object* colorsFront(World& w) {
    return w.findComponent<popScene>()->popFront[0].get();
}
Object* butterflyFront(World& w) {
    return w.findComponent<butterFlyScene>()->popFront.get();
}
Object* multiFront(World& w) {
    return w.findComponent<pop_it>()->front.get();
}
Object* dimpleFront(World& w) {
    return w.findComponent<simpleDimple>()->front.get();
}
Object* endlessFront(World& w) {
    return w.find("Board")->findChild("Front");
}
Object* fidgetFront(World& w) {
    return w.find("Pad")->findChild("Front");
}
Object* spinnerBubbles(World& w) {
    // `val` counts from 1, so `val` 4 reads `obj[3]`. The bubbles hang under that object's first
    // child, not under the object itself.
    auto* s = w.findComponent<fidgetPopIt>();
    return s->obj[s->val - 1]->child(0);
}

// Builds the expected press weights. Consecutive values differ by `step + 1`, not `step`:
// `series(10, 109)` gives 10, 21, 32 and so on up to 109, ten values in all.
std::vector<float> series(int step, int last) {
    std::vector<float> out;
    for (int v = step; v <= last; v += step + 1)
        out.push_back(static_cast<float>(v));
    return out;
}

// ---------------------------------------------------------------------------------------------------

TEST_F(PopIt, EveryBoardCarriesTheBubblesItsCounterExpects) {
    // A pressed bubble is disarmed, so one pass over a side yields one count per bubble. With
    // fewer bubbles than `kTurnAt` the turn could not be reached by pressing the side through.
    load("PopItColors");
    for (auto& f : w.findComponent<popScene>()->popFront)
        EXPECT_EQ(f->childCount(), popScene::kTurnAt);
    for (auto& b : w.findComponent<popScene>()->popBack)
        EXPECT_EQ(b->childCount(), popScene::kTurnAt);
    load("PopItButterfly");
    EXPECT_EQ(butterflyFront(w)->childCount(), butterFlyScene::kTurnAt);
    EXPECT_EQ(w.findComponent<butterFlyScene>()->popBack->childCount(), butterFlyScene::kTurnAt);
    load("PopItMulti");
    EXPECT_EQ(multiFront(w)->childCount(), pop_it::kTurnAt);
    EXPECT_EQ(w.findComponent<pop_it>()->back->childCount(), pop_it::kTurnAt);
    load("SimpleDimple");
    EXPECT_EQ(dimpleFront(w)->childCount(), simpleDimple::kTurnAt);
    EXPECT_EQ(w.findComponent<simpleDimple>()->back->childCount(), simpleDimple::kTurnAt);

    load("PopIt");
    auto* toy = w.findComponent<popIt>();
    ASSERT_GE(toy->pop.size(), 4u);
    for (size_t i = 0; i < toy->pop.size(); ++i) {
        // Needed beside the equality below, which two empty sides would also satisfy.
        EXPECT_GT(toy->front[i]->childCount(), 0);
        // The `popIt` board turns after as many presses as its front carries, so front and back
        // are held to the same number for each design.
        EXPECT_EQ(toy->front[i]->childCount(), toy->back[i]->childCount());
        for (Object* b : toy->front[i]->children())
            EXPECT_EQ(b->tag, "popit");
    }
    // The boards that filter by tag would be dead without it.
    for (const char* scene : {"PopItEndless", "FidgetPop", "PopItSpinner"}) {
        load(scene);
        Object* side = std::string(scene) == "PopItEndless" ? endlessFront(w)
                       : std::string(scene) == "FidgetPop"  ? fidgetFront(w)
                                                            : spinnerBubbles(w);
        // Stops here on an empty side, because the tag loop below would then pass without checking
        // anything.
        ASSERT_GT(side->childCount(), 0) << scene;
        for (Object* b : side->children())
            EXPECT_EQ(b->tag, "popit") << scene;
    }
}

// One board and its expected press. `framesPerValue` is how long each weight is held: 2 means the
// weight changes every second frame.
struct SeriesCase {
    const char* scene;
    Finder side;
    std::vector<float> weights;
    int framesPerValue;
};

// Samples one bubble's weight every frame with the finger held down, and records each new value
// with the frame it appeared in. Both the values and their timing must match the case.
TEST_F(PopIt, EachMemberPressesThroughItsWeightSeriesFromTheTouchFrame) {
    const std::vector<float> tens = series(10, 109), twenties = series(20, 104);
    ASSERT_EQ(tens.back(), 109.0f);
    ASSERT_EQ(twenties, (std::vector<float>{20, 41, 62, 83, 104}));
    const SeriesCase cases[] = {
        {"PopIt", designFront, tens, 1},
        {"PopItEndless", endlessFront, tens, 1},
        {"FidgetPop", fidgetFront, tens, 1},
        {"PopItSpinner", spinnerBubbles, tens, 1},
        {"PopItMulti", multiFront, tens, 2},
        {"PopItColors", colorsFront, twenties, 1},
        {"PopItButterfly", butterflyFront, twenties, 1},
    };
    for (const SeriesCase& c : cases) {
        SCOPED_TRACE(c.scene);
        load(c.scene);
        // Looked up after `load`, since the bubble belongs to the world of the scene just loaded.
        Object* b = c.side(w)->child(0);
        ASSERT_EQ(weight(b), 0.0f);
        touch(b); // frame 0: the press
        std::vector<float> seen{weight(b)};
        std::vector<int> at{0};
        // Thirty frames cover the slowest case: ten values at two frames each put 109 at frame 18.
        for (int f = 1; f < 30; ++f) {
            w.step();
            // The size limit matters for the boards that release by themselves. Their bubbles
            // start rising within these 30 frames, and those weights would otherwise be appended
            // to the press series.
            if (weight(b) != seen.back() && seen.size() < c.weights.size()) {
                seen.push_back(weight(b));
                at.push_back(f);
            }
        }
        lift();
        EXPECT_EQ(seen, c.weights);
        for (size_t i = 0; i < at.size(); ++i)
            EXPECT_EQ(at[i], static_cast<int>(i) * c.framesPerValue);
    }
}

// A dimple has no stepped weight series. The press sets an Animator bool, the animation moves the
// weight, and it settles at exactly 100 in the "pushed" state.
TEST_F(PopIt, ADimpleIsPushedByItsAnimationFromTheTouchFrame) {
    load("SimpleDimple");
    Object* d = dimpleFront(w)->child(0);
    auto* anim = d->get<Animator>();
    touch(d);
    EXPECT_TRUE(anim->getBool("playIt"));
    EXPECT_GT(weight(d), 0.0f);
    EXPECT_FALSE(armed(d));
    // The finger stays down throughout, so the count of 1 below also shows that holding does not
    // press again.
    frames(30);
    lift();
    EXPECT_EQ(weight(d), 100.0f);
    EXPECT_TRUE(anim->isInState("pushed"));
    EXPECT_EQ(w.findComponent<simpleDimple>()->count, 1);
}

TEST_F(PopIt, ARestingFingerPressesOnceAndASlidingOnePressesEachBubbleItCrosses) {
    load("PopIt");
    auto* toy = w.findComponent<popIt>();
    Object* row = designFront(w);

    touch(row->child(0));
    // Far longer than the ten-frame press, so a resting finger that counted again would show up in
    // `hitCount` and in the pulses.
    frames(40);
    lift();
    EXPECT_EQ(toy->hitCount, 1);
    EXPECT_EQ(pulses(), std::vector<std::string>{"pulse 80 40"});

    // Slide along the top row from bubble 2 to bubble 6, a few frames between neighbours.
    const Vec2 from = screenOf(row->child(1)), to = screenOf(row->child(5));
    // Both ends are included, giving 21 pointer positions. The path spans four gaps between
    // bubbles, so with even spacing each gap takes five frames.
    for (int f = 0; f <= 20; ++f) {
        w.input().setPointer(true, glm::mix(from, to, static_cast<float>(f) / 20.0f));
        w.step();
    }
    lift();
    // Lets the last bubble finish: its press needs ten frames to reach 109.
    frames(12);
    // One press from the resting finger plus five from the slide over children 1 to 5.
    EXPECT_EQ(toy->hitCount, 6);
    EXPECT_EQ(pulses().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(weight(row->child(i)), 109.0f) << i;
        EXPECT_FALSE(armed(row->child(i))) << i;
    }
    EXPECT_EQ(weight(row->child(6)), 0.0f); // the next row was never crossed
}

// The card intercepts the ray, so the bubble behind it must stay at 0 on every board. What differs
// is whether the board treats the card itself as a press: disables its collider, pulses, sounds
// and counts.
TEST_F(PopIt, TagFilteringBoardsIgnoreOtherCollidersWhileTheMultiTouchOnesCountThem) {
    struct Case {
        const char* scene;
        Finder side;
        bool counts;
    };
    const Case cases[] = {{"PopIt", designFront, false},
                          {"PopItEndless", endlessFront, false},
                          {"FidgetPop", fidgetFront, false},
                          {"PopItColors", colorsFront, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        load(c.scene);
        Object* b = c.side(w)->child(0);
        // A plain card right in front of the bubble, on the ray from the camera.
        const Vec3 at = b->transformPoint(b->get<BoxCollider>()->center);
        const Vec3 eye = w.mainCamera()->object()->position();
        Object* card = w.create("Card");
        // One unit from the bubble towards the camera, so the touch ray aimed at the bubble meets
        // the card first.
        card->setPosition(at + glm::normalize(eye - at) * 1.0f);
        auto* box = card->add<BoxCollider>();
        box->size = Vec3(0.4f);
        // Starts the shared counter from a known value, so the 1 expected below comes from this
        // tap alone.
        hitPop::countHit(w) = 0;

        tap(b);
        EXPECT_EQ(weight(b), 0.0f);
        EXPECT_EQ(box->enabled(), !c.counts);
        EXPECT_EQ(pulses().size(), c.counts ? 1u : 0u);
        EXPECT_EQ(plays("pop/"), c.counts ? 1 : 0);
        if (c.counts) {
            EXPECT_EQ(hitPop::countHit(w), 1);
        }
    }
}

// The second tap comes while the first sound is still running. One play event means the board left
// it running, two mean it started the sound again; the pulse is expected twice in both cases.
TEST_F(PopIt, SoundRestartsOnlyWhereTheMemberSaysAndEveryPressPulses) {
    struct Case {
        const char* scene;
        Finder side;
        int plays; // for two quick presses of bubbles with the same sound
        const char* pulse;
    };
    const Case cases[] = {
        {"PopIt", designFront, 1, "pulse 80 40"},
        {"PopItColors", colorsFront, 1, "pulse 80 40"},
        {"PopItEndless", endlessFront, 1, "pulse 80 40"},
        {"FidgetPop", fidgetFront, 1, "pulse 80 40"},
        {"PopItButterfly", butterflyFront, 2, "pulse 40 120"}, // both upper wings: "s1"
        {"PopItMulti", multiFront, 2, "pulse 20 40"},          // a random pop, restarted
        {"SimpleDimple", dimpleFront, 2, "pulse 80 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        load(c.scene);
        Object* side = c.side(w);
        tap(side->child(0));
        tap(side->child(1));
        EXPECT_EQ(plays("pop/"), c.plays);
        EXPECT_EQ(pulses(), (std::vector<std::string>{c.pulse, c.pulse}));
    }
}

// Children 0, 2 and 4 carry different tags, and each tag has its own audio source. Expecting
// exactly one play per source also catches a press that sounds from the wrong one.
TEST_F(PopIt, ButterflyBubblesSoundByTheirTag) {
    load("PopItButterfly");
    Object* side = butterflyFront(w);
    tap(side->child(0)); // "s1"
    tap(side->child(2)); // "s2"
    tap(side->child(4)); // "s3"
    EXPECT_EQ(plays("pop/", "Touches/Wing"), 1);
    EXPECT_EQ(plays("pop/", "Touches/Tail"), 1);
    EXPECT_EQ(plays("pop/", "Touches/Body"), 1);
}

// One board's full turn cycle. `world` chooses whether the angles are compared with the world or
// the local rotation, and `delay` is the time in seconds between the last press and the start of
// the motion.
struct TurnCase {
    const char* scene;
    std::function<Object*(World&)> board, front, back;
    int count; // 0: as many as the front carries
    Vec3 toBack, toFront;
    bool world;
    float delay;
};

// Takes each board through a whole cycle: one press short of the count, the last press, the turn
// to the back, then a full pass over the back and the turn home. After each turn the side shown
// must be armed and the hidden one reset.
TEST_F(PopIt, BoardsTurnAtExactlyTheirCountShowTheBackFirstAndReArm) {
    const TurnCase cases[] = {
        {"PopIt",
         [](World& w) { return w.findComponent<popIt>()->pop[0].get(); },
         designFront,
         [](World& w) { return w.findComponent<popIt>()->back[0].get(); },
         0,
         {0, 180, 0},
         {0, 0, 0},
         false,
         0.0f},
        {"PopItColors",
         [](World& w) { return w.findComponent<popScene>()->Parents[0].get(); },
         colorsFront,
         [](World& w) { return w.findComponent<popScene>()->popBack[0].get(); },
         14,
         {0, 0, 180},
         {0, 0, 0},
         true,
         0.5f},
        {"PopItButterfly",
         [](World& w) { return w.findComponent<butterFlyScene>()->parentObj.get(); },
         butterflyFront,
         [](World& w) { return w.findComponent<butterFlyScene>()->popBack.get(); },
         5,
         {0, 180, 180},
         {0, 180, 0},
         true,
         0.5f},
        {"PopItMulti",
         [](World& w) { return w.findComponent<pop_it>()->baseObj.get(); },
         multiFront,
         [](World& w) { return w.findComponent<pop_it>()->back.get(); },
         15,
         {90, 0, 0},
         {90, 0, -180},
         false,
         0.5f},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.scene);
        load(c.scene);
        Object* board = c.board(w);
        Object* front = c.front(w);
        Object* back = c.back(w);
        const int n = c.count ? c.count : front->childCount();
        ASSERT_EQ(front->childCount(), n);
        // The back starts disarmed, so touches while the front is showing cannot press bubbles on
        // the far side.
        ASSERT_TRUE(allArmed(back, false));

        tapAll(front, n - 1);
        // Waits well past the half-second delay, so a turn triggered one press early would already
        // have moved the board.
        seconds(1.2f);
        EXPECT_TRUE(facing(board, c.toFront, c.world)) << "turned before the count";

        touch(front->child(n - 1));
        const long pressFrame = w.time().frameCount;
        // Non-null only in the "PopIt" scene. That board has no delay, so its state must already
        // have changed in the press frame: turn running, count back at zero, and `rotate` false as
        // the back comes round.
        if (auto* toy = w.findComponent<popIt>()) {
            EXPECT_TRUE(toy->turning()); // in the frame of the last press
            EXPECT_EQ(toy->hitCount, 0);
            EXPECT_FALSE(toy->rotate);
        }
        lift();
        seconds(c.delay + kTurnTime);
        // Two spare frames, so the checks do not depend on the exact frame in which the turn
        // finishes.
        frames(2);
        EXPECT_TRUE(facing(board, c.toBack, c.world)) << "the first turn shows the back";
        EXPECT_TRUE(allArmed(back, true));
        EXPECT_TRUE(allArmed(front, false));
        EXPECT_TRUE(allAtRest(front)) << "the side facing away springs back";
        if (c.delay > 0.0f) {
            // The turning sound starts with the motion, half a second after the last press.
            const long turnAt = firstPlayFrame("/Turn");
            if (std::string(c.scene) != "PopItMulti" && std::string(c.scene) != "SimpleDimple") {
                // Half a second is 30 frames at 60 steps per second, with one frame of slack. If
                // no turning sound was logged, `turnAt` is -1 and this bound fails.
                EXPECT_GE(turnAt - pressFrame, 30);
                EXPECT_LE(turnAt - pressFrame, 31);
            }
        }

        // Works only because the first turn armed the back. The same number of presses must now
        // bring the front round again.
        tapAll(back);
        seconds(c.delay + kTurnTime);
        frames(2);
        EXPECT_TRUE(facing(board, c.toFront, c.world)) << "the second turn shows the front";
        EXPECT_TRUE(allArmed(front, true));
        EXPECT_TRUE(allArmed(back, false));
        EXPECT_TRUE(allAtRest(back));
    }
}

// Leaves a design half pressed, switches away and comes back. The half-finished state must not
// survive: bubbles are armed, at rest and in their normal material, and the count starts over.
TEST_F(PopIt, ADesignChoiceReturnsToItsFrontAndRestoresTheNormalLook) {
    load("PopIt");
    auto* toy = w.findComponent<popIt>();
    Object* front1 = toy->front[0].get();
    Object* b = front1->child(0);
    auto* looks = b->get<changemat>();
    ASSERT_NE(looks, nullptr);
    tap(b);
    tap(front1->child(1));
    frames(10);
    // `mat1` is the pressed look and `mat` the normal one.
    EXPECT_EQ(b->get<SkinnedMeshRenderer>()->material, looks->mat1);

    // `selectVal` counts designs from 1 while the arrays count from 0, so choosing 3 activates
    // `pop[2]`.
    toy->selectVal(3);
    EXPECT_FALSE(toy->pop[0]->activeSelf());
    EXPECT_TRUE(toy->pop[2]->activeSelf());
    EXPECT_EQ(toy->popVal, 3);
    EXPECT_EQ(toy->hitCount, 0);
    EXPECT_TRUE(toy->rotate);
    EXPECT_TRUE(allArmed(toy->front[2].get(), true));
    EXPECT_TRUE(allArmed(toy->back[2].get(), false));

    toy->selectVal(1);
    frames(2);
    EXPECT_TRUE(allArmed(front1, true));
    EXPECT_TRUE(allAtRest(front1));
    EXPECT_EQ(b->get<SkinnedMeshRenderer>()->material, looks->mat);
}

// Covers both kinds of turn: `popIt` is interrupted while already moving, `popScene` while still
// waiting out its delay. In either case the choice must cancel the turn and leave the chosen board
// on its front.
TEST_F(PopIt, AChoiceMadeDuringATurnWinsOverTheTurn) {
    load("PopIt");
    auto* toy = w.findComponent<popIt>();
    tapAll(toy->front[0].get());
    // Guards the premise: without a turn in progress, the choice below would interrupt nothing.
    ASSERT_TRUE(toy->turning());
    toy->selectVal(2);
    seconds(1.0f);
    // The old turn never completes onto the board just chosen: its back stays off, its front armed.
    EXPECT_TRUE(allArmed(toy->back[1].get(), false));
    EXPECT_TRUE(allArmed(toy->front[1].get(), true));
    EXPECT_TRUE(facing(toy->pop[1].get(), {0, 0, 0}, false));
    EXPECT_TRUE(toy->rotate);
    // Choosing the interrupted design again brings it back to its front.
    toy->selectVal(1);
    seconds(0.6f);
    EXPECT_TRUE(facing(toy->pop[0].get(), {0, 0, 0}, false));
    EXPECT_TRUE(allArmed(toy->front[0].get(), true));
    EXPECT_TRUE(allArmed(toy->back[0].get(), false));

    load("PopItColors");
    auto* colors = w.findComponent<popScene>();
    tapAll(colorsFront(w));
    // Here the argument is the array index itself, so 2 means `popFront[2]`, unlike `selectVal`,
    // where 2 means `front[1]`.
    colors->select_color(2); // inside the half second before the turn moves
    seconds(1.5f);
    // The empty prefix accepts any clip, so this says the turn source stayed silent and the
    // waiting turn did not start late.
    EXPECT_EQ(plays("", "/Turn"), 0);
    EXPECT_TRUE(facing(colors->Parents[0].get(), {0, 0, 0}, true));
    EXPECT_TRUE(allArmed(colors->popBack[2].get(), false));
    EXPECT_TRUE(allArmed(colors->popFront[2].get(), true));
    EXPECT_TRUE(colors->rotateIt);
    // Presses made on the old board must not carry over, or the new one would turn too early.
    EXPECT_EQ(hitPop::countHit(w), 0);
}

// Follows one bubble through its whole cycle, frame by frame. The index in `weights` equals the
// frame number: the touch is frame 0, the lift is frame 1, and the loop goes on from 2.
TEST_F(PopIt, AutoReleasingBubblesRestThenRiseThenReArm) {
    struct Case {
        const char* scene;
        Finder side;
        bool restoresLook;
    };
    for (const Case& c : {Case{"PopItEndless", endlessFront, true}, Case{"FidgetPop", fidgetFront, false}}) {
        SCOPED_TRACE(c.scene);
        load(c.scene);
        Object* b = c.side(w)->child(0);
        auto* mesh = b->get<SkinnedMeshRenderer>();
        const MaterialRef normal = mesh->material;
        touch(b); // frame 0: the press
        std::vector<float> weights{weight(b)};
        lift();
        weights.push_back(weight(b));
        int firstRise = -1, bottom = -1, reArmed = -1;
        MaterialRef lookWhileRising;
        // Ends in the frame the collider comes back, or at frame 90 if it does not, so a bubble
        // that stays disarmed fails the checks instead of hanging the test.
        for (int f = 2; f < 90 && reArmed < 0; ++f) {
            w.step();
            weights.push_back(weight(b));
            if (firstRise < 0 && weight(b) == 99.0f) {
                firstRise = f;
                // Captured at the first rising frame, because the pressed look should last into
                // the rise and be gone by the time the bubble is armed.
                lookWhileRising = mesh->material;
            }
            if (bottom < 0 && weight(b) == -1.0f) bottom = f;
            if (armed(b)) reArmed = f;
        }
        // Ten frames of press, 0.2 s at rest from the frame after, 51 frames rising, armed the frame after.
        EXPECT_EQ(weights[0], 10.0f);
        EXPECT_EQ(weights[9], 109.0f);
        // Frames 0 to 9 press, and 0.2 s is 12 frames, so the rise begins at 10 + 12 = 22. It
        // starts at 99 and drops by 2 per frame, reaching -1 after 50 more frames, at 72.
        EXPECT_EQ(firstRise, 22);
        EXPECT_EQ(bottom, 72);
        EXPECT_EQ(reArmed, 73);
        ASSERT_GT(firstRise, 0);
        EXPECT_EQ(weights[firstRise + 1], 97.0f);
        if (c.restoresLook) {
            EXPECT_EQ(lookWhileRising, b->get<changemat>()->mat1);
        }
        EXPECT_EQ(mesh->material, normal);
        // And it presses again.
        tap(b);
        // A tap lasts two frames, touch and lift, so the weight has taken the first two steps of
        // the series: 10, then 21.
        EXPECT_EQ(weight(b), 21.0f);
        EXPECT_FALSE(armed(b));
    }
}

// ---------------------------------------------------------------------------------------------------
// The pop-it spinner

class PopItSpinner : public PopIt {
  protected:
    fidgetPopIt* toy = nullptr;
    // Looked up on each call, so it follows `val` when another model is chosen.
    Rigidbody* body() { return toy->obj[toy->val - 1]->get<Rigidbody>(); }
    void SetUp() override {
        PopIt::SetUp();
        load("PopItSpinner");
        toy = w.findComponent<fidgetPopIt>();
    }
    // Three frames of input: down at `from`, halfway, then up at `to`. With equal points it
    // becomes a plain tap.
    void swipe(Vec2 from, Vec2 to) {
        w.input().setPointer(true, from);
        w.step();
        w.input().setPointer(true, glm::mix(from, to, 0.5f));
        w.step();
        w.input().setPointer(false, to);
        w.step();
        frames(3); // the kick lands in the next physics step
    }
    // One step of torque `speed` about z, less the drag of the steps since.
    float kickSpeed() const {
        // `body()` is not const, hence the cast; the body is only read here.
        auto* rb = const_cast<PopItSpinner*>(this)->body();
        // Torque divided by the inertia about z gives angular acceleration, and one fixed step of
        // that gives the speed gained.
        return toy->speed / rb->inertiaTensor().z * w.time().fixedDeltaTime;
    }
};

// The sideways distance must exceed the vertical one, not merely equal it: 400 across and 400 up
// gives no kick. The sign of the sideways movement picks the sign of the spin about z.
TEST_F(PopItSpinner, OnlyAHorizontalSwipeKicksAndItsDirectionPicksTheTurn) {
    struct Case {
        Vec2 from, to;
        int sign;
    };
    const Case cases[] = {
        {{800, 1000}, {300, 1050}, -1}, // to the left: (0, 0, -speed)
        {{300, 1000}, {800, 950}, +1},  // to the right: (0, 0, +speed)
        {{300, 1000}, {700, 1400}, 0},  // as far across as up: nothing
        {{500, 800}, {520, 1300}, 0},   // vertical
        {{500, 1000}, {500, 1000}, 0},  // a tap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sign);
        // The spin from the previous case would otherwise add to this one.
        body()->setAngularVelocity(Vec3(0.0f));
        frames(2);
        swipe(c.from, c.to);
        const float wz = body()->angularVelocity().z;
        if (c.sign == 0) {
            EXPECT_NEAR(wz, 0.0f, 1e-4f);
        } else {
            EXPECT_EQ(wz > 0.0f ? 1 : -1, c.sign);
            // The 5% margin covers the drag lost in the frames between the kick and the reading.
            EXPECT_NEAR(std::abs(wz), kickSpeed(), kickSpeed() * 0.05f);
        }
    }
}

TEST_F(PopItSpinner, OnlyTheFirstModelChoiceKicks) {
    // The scene opens on the fourth model, at rest. This fixes the starting point, so the spin
    // measured later comes from the choice.
    ASSERT_EQ(toy->val, 4);
    ASSERT_TRUE(toy->spinner[3]->activeSelf());
    EXPECT_NEAR(glm::length(body()->angularVelocity()), 0.0f, 1e-6f);
    toy->select_one(1);
    frames(3);
    EXPECT_TRUE(toy->spinner[0]->activeSelf());
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(toy->spinner[i]->activeSelf()) << i;
    // The kick from choosing the first model turns the same way as a swipe to the left.
    EXPECT_LT(body()->angularVelocity().z, 0.0f);
    EXPECT_FALSE(toy->playOnce);

    // `playOnce` is now false, and choosing another model must leave its body still.
    toy->select_one(2);
    frames(3);
    EXPECT_NEAR(glm::length(body()->angularVelocity()), 0.0f, 1e-6f);
    // Its bubbles are armed for the presses.
    for (Object* b : toy->obj[1]->child(0)->children())
        EXPECT_TRUE(armed(b));
}

TEST_F(PopItSpinner, ItWhirrsOnlyAboveItsSpeedThreshold) {
    AudioSource* ring = toy->ringS.get();
    // Set directly, above the 0.9 threshold, so the sound is tested without depending on the
    // strength of a swipe.
    body()->setAngularVelocity({0.0f, 0.0f, 1.6f});
    w.step();
    EXPECT_TRUE(ring->isPlaying());
    // Coasting down: it stops in the frame the speed falls to 0.9 or below.
    bool stopped = false;
    for (int f = 0; f < 600 && !stopped; ++f) {
        w.step();
        const float speed = glm::length(body()->angularVelocity());
        // Checked in every frame on the way down, so the whirr may neither stop early nor linger
        // after the speed has fallen to the threshold.
        EXPECT_EQ(ring->isPlaying(), speed > fidgetPopIt::kSoundSpeed) << f;
        stopped = !ring->isPlaying();
    }
    // Shows that the loop ended because the sound stopped, not because its 600 frames ran out.
    EXPECT_TRUE(stopped);
}

} // namespace
} // namespace fb
