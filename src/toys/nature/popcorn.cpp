/*
 * Runs the oven and its kernels on separate timers. The oven's create starts a repeating drop that
 * lasts until the pointer lifts; each kernel then waits on its own, swaps itself for its first
 * child and looks the oven up by name to sound the pop. Lifting the finger therefore stops new
 * kernels, not the popping of those already dropped.
 */
#include "toys/nature/popcorn.h"

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "shell/feedback.h"
#include "toys/nature/lists.h"

namespace fb {

// ---------------------------------------------------------------------------------------------------
// ovenScript

void ovenScript::create() {
    Random& rnd = world().random();
    // Both are drawn once per press, so the beat is even within a hold: 0.2 and 0.25 give drops at
    // 0.2, 0.45 and 0.7 s.
    const float first = rnd.range(0.1f, 0.3f);
    const float period = rnd.range(0.1f, 0.3f);
    invokeRepeating("createPopcorn", first, period, [this] { createPopcorn(); });
    feedback(world()).soft();
}

void ovenScript::update() {
    Input& in = world().input();
    if (in.pointerDown()) createPopcorn();
    if (in.pointerUp()) {
        cancelInvoke();
        // Also silences a drop still in its 0.2 s wait.
        stopSequence("playS");
    }
}

void ovenScript::createPopcorn() {
    if (!corn) return;
    Random& rnd = world().random();
    const float x = rnd.range(-0.54f, 0.55f);
    const float y = rnd.range(1.07f, 1.7f);
    const float z = rnd.range(-0.61f, 0.06f);
    Object* kernel = world().instantiate(corn, {x, y, z}, identityQuat());
    if (kernel && cornP) kernel->setParent(cornP.get(), true);
    startSequence(playS(), "playS");
}

Seq ovenScript::playS() {
    co_await waitSeconds(0.2f);
    // The upper bound is excluded; an empty list yields no sound, and the pulse still comes.
    const int k = world().random().range(0, static_cast<int>(cornS.size()));
    if (AudioSource* s = nature::at(cornS, k)) s->play();
    feedback(world()).light();
}

void ovenScript::playPop(int k) {
    if (AudioSource* s = nature::at(cornS, k)) s->play();
}

// ---------------------------------------------------------------------------------------------------
// makeCorn

void makeCorn::start() {
    invoke("changeCorn", world().random().range(2.0f, 4.0f), [this] { changeCorn(); });
}

void makeCorn::changeCorn() {
    Object* kernel = object();
    // The kernel is hidden rather than removed because the popped corn is its child. With its
    // collider off it must turn kinematic, or it would fall through everything.
    if (auto* mesh = kernel->get<MeshRenderer>()) mesh->setEnabled(false);
    if (auto* capsule = kernel->get<CapsuleCollider>()) capsule->setEnabled(false);
    if (auto* body = kernel->get<Rigidbody>()) {
        body->isKinematic = true;
        body->useGravity = false;
    }
    if (Object* popped = kernel->child(0)) {
        if (auto* mesh = popped->get<MeshRenderer>()) mesh->setEnabled(true);
        if (auto* sphere = popped->get<SphereCollider>()) sphere->setEnabled(true);
        if (auto* body = popped->get<Rigidbody>()) {
            body->isKinematic = false;
            body->useGravity = true;
            body->wakeUp();
            // Comes after the switch to dynamic, as a kinematic body ignores forces.
            body->addForce(Vec3(0.0f, static_cast<float>(world().random().range(300, 400)), 0.0f));
        }
    }
    const int k = world().random().range(0, ovenScript::kPopSounds);
    if (Object* oven = world().find("ovenScript"))
        if (auto* script = oven->get<ovenScript>()) script->playPop(k);
    world().destroy(kernel, static_cast<float>(world().random().range(4, 6)));
}

} // namespace fb
