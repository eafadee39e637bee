/*
 * Pressing a pod slides its face out and starts a sequence that swells the pod frame by frame.
 * Release stops the sequences, puts faces, weights and counters back to rest, then draws new face
 * materials. On the melon, a held pointer picks at most one seed a frame, turns it into a loose
 * body and retags it; when the count of flicked seeds reaches a full slice, the same update brings
 * in the next one. The two behaviours share no state.
 */
#include "toys/cutting/pods.h"

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "shell/feedback.h"

namespace fb {

namespace {

// Gives null for an index outside the list, so a list with fewer than three entries is not read
// past its end.
template <class T> T* at(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i].get() : nullptr;
}

// Faces: where each slides to while its pod is pressed, and where it rests.
constexpr Vec3 kPressedFace[] = {
    {-0.15f, 0.57f, -0.261f}, {-0.45f, -0.399f, -0.261f}, {-0.86f, -1.56f, -0.261f}};
constexpr Vec3 kRestFace[] = {{0.66f, 0.28f, -0.26f}, {0.43f, -0.6f, -0.261f}, {-0.13f, -1.56f, -0.261f}};

} // namespace

// ---------------------------------------------------------------------------------------------------
// peasScript

void peasScript::update() {
    Input& in = world().input();
    if (in.pointerDown()) {
        for (const Touch& t : in.touches()) {
            auto hit = world().pick(t.position, 100.0f);
            if (!hit) continue;
            const std::string& n = hit->object->name;
            if (n == "peas3")
                pressPod(2);
            else if (n == "peas2")
                pressPod(1);
            else if (n == "peas1")
                pressPod(0);
        }
    }
    if (in.pointerUp()) {
        // Has to come before the counters are cleared: an opening still running would find its
        // counter at 0 and swell the pod again after the release.
        stopAllSequences();
        auto& tw = tweens(world());
        for (int i = 0; i < 3; ++i) {
            tw.moveLocal(at(emoji, i), kRestFace[i], 0.2f).ease(Ease::Linear);
            setWeight(i, 0.0f);
        }
        val1 = val2 = val3 = 0;
        startSequence(changeMat(), "changeMat");
    }
}

void peasScript::pressPod(int pod) {
    tweens(world()).moveLocal(at(emoji, pod), kPressedFace[pod], 0.3f).ease(Ease::Linear);
    if (pod == 2) startSequence(open(2, val1), "set1");
    if (pod == 1) startSequence(open(1, val2), "set2");
    if (pod == 0) startSequence(open(0, val3), "set3");
    if (!peasS.empty())
        if (AudioSource* s = at(peasS, world().random().range(0, static_cast<int>(peasS.size())))) s->play();
    feedback(world()).soft();
}

void peasScript::setWeight(int pod, float w) {
    if (Object* p = at(peas, pod))
        if (auto* mesh = p->get<SkinnedMeshRenderer>()) mesh->setBlendShapeWeight(0, w);
}

// The counter is a member held by reference, so update can reset it from outside. Starting at 0,
// it takes twenty frames, writing weights 0, 5, 10 up to 95 and leaving the counter at 100, where
// the loop ends.
Seq peasScript::open(int pod, int& val) {
    while (val < 100) {
        setWeight(pod, static_cast<float>(val));
        val += 5;
        co_await nextFrame();
    }
}

Seq peasScript::changeMat() {
    // As long as the faces' slide home, so the materials change about when they arrive.
    co_await waitSeconds(0.2f);
    for (int i = 0; i < 3; ++i) {
        const int pick = world().random().range(0, 3);
        // The draws are independent, so faces may match. With two materials, a draw of 2 leaves
        // that face as it was.
        if (pick >= static_cast<int>(emojiMat.size())) continue;
        if (Object* face = at(emoji, i))
            if (auto* r = face->get<MeshRenderer>()) r->material = emojiMat[pick];
    }
}

// ---------------------------------------------------------------------------------------------------
// melonScript

void melonScript::start() {
    countVal = kSeedsPerSlice;
}

void melonScript::update() {
    if (world().input().pointerHeld()) {
        auto hit = world().pick(world().input().pointerPosition(), 1000.0f);
        if (hit && hit->object->tag == "Beej") flick(*hit->object);
    }
    // An update flicks one seed at most before this test, so the count cannot step over 22 and
    // equality is enough. Starting at 22 brings the first slice without a flick.
    if (countVal == kSeedsPerSlice) newSlice();
}

void melonScript::flick(Object& seed) {
    Object* manager = world().find("melonManager");
    AudioSource* pop = manager ? manager->get<AudioSource>() : nullptr;
    if (pop) pop->play();
    if (auto* rb = seed.get<Rigidbody>()) {
        rb->isKinematic = false;
        rb->useGravity = true;
        rb->addForce({0.0f, static_cast<float>(world().random().range(90, 200)), 0.0f});
    }
    // A finger resting on the seed would otherwise flick and count it again on the next frame.
    seed.tag = "hitBeej";
    if (pop) pop->play();
    countVal += 1;
    feedback(world()).light();
}

void melonScript::newSlice() {
    Object* parent = objP.get();
    Object* slice =
        world().instantiate(seeds, parent ? parent->position() : Vec3(0.0f), identityQuat(), parent);
    slice->setLocalPosition(Vec3(0.0f));
    slice->setLocalRotation(identityQuat());
    for (Object* c : slice->children())
        c->setLocalEulerAngles({0.0f, static_cast<float>(world().random().range(0, 360)), 0.0f});
    // When a fourth slice joins the parent, its first child goes, so slices do not pile up.
    if (parent && parent->childCount() > kMaxSlices) world().destroy(parent->child(0));
    countVal = 0;
}

} // namespace fb
