/*
 * Runs six small toys, each from an update that asks tapHit for this frame's tap, matches the part
 * by name or tag and starts tweens and sounds on it. Toggles keep one flag that picks the target
 * and is flipped afterwards, so the flag tells where the next tap goes, not where the part is now.
 * Parts that last as long as the touch are let go in a pointerUp branch outside the tap test,
 * since a release frame normally has no tap. The spinning top also has a late update that turns
 * its speed into text and sound.
 */
#include "toys/press/gadgets.h"

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "shell/feedback.h"

#include <string>

namespace fb {

namespace {

// An empty reference is silent, so a toy works with any of its sounds left out.
void play(const Ref<AudioSource>& s) {
    if (AudioSource* a = s.get()) a->play();
}

} // namespace

// A returned hit has a non-null object, which is why the callers read its tag and name without a
// test of their own.
std::optional<RayHit> tapHit(World& w, float maxDistance) {
    if (!w.input().pointerDown()) return std::nullopt;
    auto hit = w.pick(w.input().pointerPosition(), maxDistance);
    if (!hit || !hit->object) return std::nullopt;
    return hit;
}

// ---------------------------------------------------------------------------------------------------
// fidgetBtn

void fidgetBtn::update() {
    auto hit = tapHit(world(), 1000.0f);
    if (!hit || hit->object->tag != "btn") return;
    Object* key = hit->object;
    const Vec3 p = key->localPosition();
    // Only the height is set; x and z are taken from where the key stands. With press true the key
    // goes to 1.251, and the next tap finds press false and sends it to 1.321.
    tweens(world()).moveLocal(key, {p.x, press ? kDown : kUp, p.z}, 0.2f).ease(Ease::InOutSine);
    press = !press;
    play(btnS);
}

// ---------------------------------------------------------------------------------------------------
// fidgetBtns

void fidgetBtns::update() {
    auto hit = tapHit(world(), 1000.0f);
    if (!hit) return;
    Tweens& tw = tweens(world());
    Feedback haptics = feedback(world());
    const std::string& name = hit->object->name;
    if (name == "roundBtn") {
        tw.moveLocalY(hit->object, btn2 ? 0.0f : 0.56f, 0.15f).ease(Ease::InOutSine);
        btn2 = !btn2;
        play(s1);
        haptics.soft();
    } else if (name == "box1" || name == "box2") {
        // Each end has its own fixed angle, so this rocker needs no flag: a second tap on the same
        // end asks for the angle it already has.
        const Vec3 to = name == "box1" ? Vec3(-16.0f, 0.0f, 0.0f) : Vec3(20.0f, 0.0f, 0.0f);
        tw.rotateLocal(btn1, to, 0.15f).ease(Ease::InOutBounce);
        play(s2);
        haptics.light();
    } else if (name == "p1" || name == "p2" || name == "p3" || name == "p4") {
        const Vec3 to = name == "p1"   ? Vec3(-17.0f, 0.0f, 0.0f)
                        : name == "p2" ? Vec3(17.0f, 0.0f, 0.0f)
                        : name == "p3" ? Vec3(0.0f, 0.0f, -17.0f)
                                       : Vec3(0.0f, 0.0f, 17.0f);
        tw.rotateLocal(plus, to, 0.15f).ease(Ease::Linear);
        play(s3);
        // The top arm answers with its click alone, as the pad always has.
        if (name != "p1") haptics.light();
    }
}

// ---------------------------------------------------------------------------------------------------
// fidgetRemote

void fidgetRemote::update() {
    Input& in = world().input();
    Tweens& tw = tweens(world());
    if (auto hit = tapHit(world(), 100.0f)) {
        Object* o = hit->object;
        if (o->tag == "btn") {
            // Remembered because the finger may have slid off the key by the time it lifts, and no
            // ray is cast then.
            myObj = o;
            const Vec3 p = o->localPosition();
            tw.moveLocal(o, {p.x, kKeyIn, p.z}, 0.1f).ease(Ease::InOutSine);
            play(clickS);
            feedback(world()).soft();
        } else if (o->tag == "btn1") {
            myObj = o;
            tw.rotateLocal(o, {click1 ? kRockerTilt : -kRockerTilt, 0.0f, 0.0f}, 0.1f).ease(Ease::Linear);
            click1 = !click1;
            play(btn6S);
            feedback(world()).medium();
        }
    }
    // Out on any release, wherever the finger is lifted; the rocker keeps its side.
    if (in.pointerUp()) {
        Object* o = myObj.get();
        // The tag is tested again because myObj may be the rocker. It is not cleared on release,
        // so a later lift sends the same key to kKeyOut once more.
        if (o && o->tag == "btn") {
            const Vec3 p = o->localPosition();
            tw.moveLocal(o, {p.x, kKeyOut, p.z}, 0.1f).ease(Ease::InOutSine);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// fidget1

void fidget1::update() {
    auto hit = tapHit(world(), 100.0f);
    if (!hit || hit->object->tag != "btn") return;
    Tweens& tw = tweens(world());
    tw.moveLocalY(hit->object, pos1, 0.1f).ease(Ease::Linear);
    // The dip ends at 0.1 s and the rise runs from 0.2 s to 0.3 s, so the button stays down for
    // 0.1 s. The delayed playS below uses the same 0.2 s to sound with the rise; change both
    // together.
    tw.moveLocalY(hit->object, pos2, 0.1f).ease(Ease::OutBack).delay(0.2f);
    if (part1) world().instantiate(part1, hit->point, identityQuat());
    play(hitS);
    invoke("playS", 0.2f, [this] { playS(); });
}

void fidget1::playS() {
    play(upS);
}

// ---------------------------------------------------------------------------------------------------
// fidget3Script

void fidget3Script::update() {
    auto hit = tapHit(world(), 100.0f);
    if (!hit || hit->object->name != "pSphere5") return;
    tweens(world()).shakeRotation(hit->object, 0.4f, 10.0f, 10, 90.0f, true).ease(Ease::OutBack);
    // A tap during the sound starts another wobble but leaves the sound running.
    if (AudioSource* s = hitS.get(); s && !s->isPlaying()) s->play();
}

// ---------------------------------------------------------------------------------------------------
// fToy

std::string fToy::readOut(float spin) {
    // The cast drops the fraction, so 12.9 reads as 12 and anything between 0 and 1 reads as 0.
    return "Speed is = " + std::to_string(static_cast<int>(spin));
}

// lateUpdate writes only for a spin above zero, so the zero shown before the first push has to be
// written here.
void fToy::start() {
    if (Text* t = speed.get()) t->text = readOut(0.0f);
}

void fToy::update() {
    Input& in = world().input();
    Rigidbody* top = rotator.get();
    if (auto hit = tapHit(world(), 100.0f)) {
        Object* o = hit->object;
        if (o->tag == "cap") {
            // An acceleration, so a heavier top gets the same spin.
            if (top) top->addTorque({0.0f, kPush, 0.0f}, ForceMode::Acceleration);
            Tweens& tw = tweens(world());
            tw.moveLocalY(o, kCapDown, 0.1f).ease(Ease::Linear);
            tw.moveLocalY(o, kCapUp, 0.1f).ease(Ease::Linear).delay(0.1f);
            play(downS);
        } else if (o->tag == "rotator") {
            // Still at once: the read-out and the hum see it stopped in this very frame.
            if (top) {
                // Kinematic keeps the body from being moved by forces while the finger rests on
                // it; the velocity is cleared as well so that lateUpdate reads zero and silences
                // the hum.
                top->isKinematic = true;
                top->setAngularVelocity(Vec3(0.0f));
            }
            if (Text* t = speed.get()) t->text = readOut(0.0f);
            if (AudioSource* s = downS.get()) s->stop();
        }
    }
    // Free again on any release; a body leaving kinematic starts at rest.
    if (in.pointerUp() && top) top->isKinematic = false;
}

// The spin is read about the world's y axis, and only a positive one updates the text. The last
// test decides about the hum: at 0.4 the text reads 0 and the hum ends the frame stopped, while at
// 5 it keeps playing.
void fToy::lateUpdate() {
    Rigidbody* top = rotator.get();
    if (!top) return;
    const float w = top->angularVelocity().y;
    AudioSource* hum = top->object()->get<AudioSource>();
    if (w > 0.0f) {
        if (Text* t = speed.get()) t->text = readOut(w);
        if (hum && !hum->isPlaying()) hum->play();
    }
    if (w < 1.0f && hum) hum->stop();
}

} // namespace fb
