// Every toy answers in the frame of the touch. Each toy runs twice side by side from the same seed: one world
// is touched, its twin is left alone, so whatever differs between them is the toy's answer (idle motion,
// loops and particles that run by themselves show in both). A scripted press on the object a player touches
// first goes down, holds, moves once, holds and comes up, with quiet frames between, so a late answer lands
// in a frame with no input and is caught. The first change of the picture, the first sound and the first
// pulse must each come in a frame of input.
#include "platform/anim/animator.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/trail.h"
#include "tests/toy_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

// What a player could see of a world, flattened: numbers compared with a small tolerance, names exactly.
struct Picture {
    std::vector<float> numbers;
    std::vector<std::string> names;

    void clear() {
        numbers.clear();
        names.clear();
    }
    void add(float v) { numbers.push_back(v); }
    void add(Vec2 v) { numbers.insert(numbers.end(), {v.x, v.y}); }
    void add(Vec3 v) { numbers.insert(numbers.end(), {v.x, v.y, v.z}); }
    void add(Quat q) {
        // q and -q are one turn
        const float s = q.w < 0.0f ? -1.0f : 1.0f;
        numbers.insert(numbers.end(), {q.x * s, q.y * s, q.z * s, q.w * s});
    }
    void add(Vec4 c) { numbers.insert(numbers.end(), {c.x, c.y, c.z, c.w}); }

    bool differsFrom(const Picture& o) const {
        if (names != o.names || numbers.size() != o.numbers.size()) return true;
        for (size_t i = 0; i < numbers.size(); ++i)
            if (std::abs(numbers[i] - o.numbers[i]) > 1e-4f) return true;
        return false;
    }
};

void addMaterial(Picture& p, const Renderer& r) {
    p.add(r.isActiveAndEnabled() ? 1.0f : 0.0f);
    if (const Material* m = r.material.get()) {
        p.add(m->color);
        p.add(m->emission);
        p.add(m->textureOffset);
        p.names.push_back(m->texture);
    }
}

// Transforms, shown and hidden objects and components, materials, sprites, blend weights, meshes rewritten,
// particles alive, trails, lights, UI images, texts and sliders, the pressed button.
void capture(World& w, Picture& p) {
    p.clear();
    w.forEachObject([&](Object& o) {
        p.add(o.activeInHierarchy() ? 1.0f : 0.0f);
        p.add(o.localPosition());
        p.add(o.localRotation());
        p.add(o.localScale());
        for (const auto& c : o.components()) {
            Component* comp = c.get();
            if (auto* s = dynamic_cast<SpriteRenderer*>(comp)) {
                addMaterial(p, *s);
                p.add(s->color);
                p.names.push_back(s->sprite);
            } else if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(comp)) {
                addMaterial(p, *sk);
                for (float b : sk->blendWeights)
                    p.add(b);
                if (sk->mesh) p.add(static_cast<float>(sk->mesh->revision() + sk->mesh->vertexRevision()));
            } else if (auto* m = dynamic_cast<MeshRenderer*>(comp)) {
                addMaterial(p, *m);
                if (m->mesh) p.add(static_cast<float>(m->mesh->revision() + m->mesh->vertexRevision()));
            } else if (auto* t = dynamic_cast<TrailRenderer*>(comp)) {
                addMaterial(p, *t);
                p.add(static_cast<float>(t->pointCount()));
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
                p.add(static_cast<float>(ps->particleCount()));
            } else if (auto* l = dynamic_cast<Light*>(comp)) {
                p.add(l->isActiveAndEnabled() ? l->intensity : 0.0f);
                p.add(l->color);
            } else if (auto* img = dynamic_cast<Image*>(comp)) {
                p.add(img->isActiveAndEnabled() ? 1.0f : 0.0f);
                p.add(img->color);
                p.add(img->fillAmount);
                p.names.push_back(img->sprite);
            } else if (auto* txt = dynamic_cast<Text*>(comp)) {
                p.add(txt->isActiveAndEnabled() ? 1.0f : 0.0f);
                p.add(txt->color);
                p.names.push_back(txt->text);
            } else if (auto* sl = dynamic_cast<Slider*>(comp)) {
                p.add(sl->value());
            } else if (auto* rt = dynamic_cast<RectTransform*>(comp)) {
                p.add(rt->size);
                p.add(rt->anchorMin);
                p.add(rt->anchorMax);
            } else if (auto* b = dynamic_cast<Button*>(comp)) {
                p.add(b->pressed() ? 1.0f : 0.0f);
            }
        }
    });
}

// Frames of the scripted press, counted from the frame the finger goes down.
constexpr int kDown = 0;
constexpr int kMove = 5;
constexpr int kUp = 10;
constexpr int kFrames = 17;
constexpr Vec2 kStroke{140.0f, 90.0f}; // for an object in the middle
constexpr float kSettle = 2.5f;

bool isInputFrame(int f) {
    return f == kDown || f == kMove || f == kUp;
}

// Frames since the last input before `f` (f itself when it has one).
int lateness(int f) {
    const int last = f >= kUp ? kUp : f >= kMove ? kMove : kDown;
    return f - last;
}

// Toys whose rules put the first sound and pulse a fixed time after the touch; they must come exactly then.
struct LaterByRule {
    const char* scene;
    int frame; // of the first sound and pulse, counted from the down
    const char* why;
};
constexpr LaterByRule kLaterByRule[] = {
    {"BallGlass", 6, "the pour drops its first ball 0.1 s after the press"},
    {"BallGun", 6, "the gun fires its first ball 0.1 s after the press"},
    {"RollerCutter", 1, "the blade, pressed in over 0.1 s, meets a cutter in its second frame"},
    {"BottleOpener", 1, "the opener, flicked over 0.05 s, meets the cap in its second frame"},
};

const LaterByRule* laterByRule(const std::string& scene) {
    for (const LaterByRule& l : kLaterByRule)
        if (scene == l.scene) return &l;
    return nullptr;
}

struct Answer {
    std::optional<int> picture, sound, pulse;
};

std::optional<int> firstNew(const std::vector<long>& touched, const std::vector<long>& untouched,
                            long frame0) {
    // Each frame's events in the touched world beyond those its twin has in that frame.
    for (int f = 0; f < kFrames; ++f) {
        const long frame = frame0 + f;
        const auto a = std::count(touched.begin(), touched.end(), frame);
        const auto b = std::count(untouched.begin(), untouched.end(), frame);
        if (a > b) return f;
    }
    return std::nullopt;
}

std::vector<long> soundFrames(ToyHarness& h) {
    std::vector<long> out;
    for (const SoundEvent& e : h.soundEvents())
        if (e.kind != "stop") out.push_back(e.frame);
    return out;
}

std::vector<long> pulseFrames(ToyHarness& h) {
    std::vector<long> out;
    if (auto* rec = h.w.system<Services>().recordedHaptics())
        for (const ServiceEvent& e : rec->events)
            if (e.what.rfind("pulse", 0) == 0 || e.what.rfind("pattern", 0) == 0) out.push_back(e.frame);
    return out;
}

Answer measure(const ToyEntry& toy) {
    ToyHarness touched, twin;
    touched.load(toy.scene);
    twin.load(toy.scene);
    // Settled: intros played, tools handed over (a knife is dragged only once its pipe has landed).
    touched.seconds(kSettle);
    twin.seconds(kSettle);
    touched.clearRecords();
    twin.clearRecords();
    Answer a;
    Object* main = touched.get(toy.touch);
    if (!main) return a;
    const Vec2 at = touched.screenOf(*main);
    // Towards the middle of the screen: a tool at an edge slides on its rail only that way.
    const Vec2 toMiddle = touched.w.screenSize() * 0.5f - at;
    const Vec2 stroke = glm::length(toMiddle) > 450.0f ? glm::normalize(toMiddle) * 300.0f : kStroke;
    const long frame0 = touched.w.time().frameCount + 1;
    Picture seen, unseen;
    for (int f = 0; f < kFrames; ++f) {
        Input& in = touched.w.input();
        if (f == kDown) in.setPointer(true, at);
        if (f == kMove) in.movePointer(at + stroke);
        if (f == kUp) in.setPointer(false, at + stroke);
        touched.w.step();
        twin.w.step();
        if (!a.picture) {
            capture(touched.w, seen);
            capture(twin.w, unseen);
            if (seen.differsFrom(unseen)) a.picture = f;
        }
    }
    a.sound = firstNew(soundFrames(touched), soundFrames(twin), frame0);
    a.pulse = firstNew(pulseFrames(touched), pulseFrames(twin), frame0);
    return a;
}

std::string frameText(const std::optional<int>& f) {
    if (!f) return "-";
    const int late = lateness(*f);
    return std::to_string(*f) + (late ? " (+" + std::to_string(late) + ")" : "");
}

std::vector<std::string> toyNames() {
    std::vector<std::string> out;
    for (const ToyEntry& t : toyCatalogue())
        out.push_back(t.scene);
    return out;
}

} // namespace

class Latency : public ::testing::TestWithParam<std::string> {};

TEST_P(Latency, PictureSoundAndPulseComeInTheFrameOfTheTouch) {
    const ToyEntry* toy = findToy(GetParam());
    ASSERT_NE(toy, nullptr);
    const Answer a = measure(*toy);
    RecordProperty("picture", frameText(a.picture));
    RecordProperty("sound", frameText(a.sound));
    RecordProperty("pulse", frameText(a.pulse));
    SCOPED_TRACE("picture " + frameText(a.picture) + ", sound " + frameText(a.sound) + ", pulse " +
                 frameText(a.pulse) + " (down at 0, move at 5, up at 10)");
    ASSERT_TRUE(a.picture) << "nothing a player sees changed";
    EXPECT_TRUE(isInputFrame(*a.picture));
    if (const LaterByRule* later = laterByRule(GetParam())) {
        SCOPED_TRACE(later->why);
        EXPECT_EQ(a.sound.value_or(later->frame), later->frame);
        EXPECT_EQ(a.pulse.value_or(later->frame), later->frame);
        return;
    }
    if (a.sound) {
        EXPECT_TRUE(isInputFrame(*a.sound));
    }
    if (a.pulse) {
        EXPECT_TRUE(isInputFrame(*a.pulse));
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, Latency, ::testing::ValuesIn(toyNames()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });
