// Soap and blade cutting: a tool with a drag handle goes through a workpiece made of thin slices. A trigger
// on the tool frees every slice it touches (physics takes it over), retags it so it counts once, counts it,
// and answers with a cutting sound and a pulse; a controller in the scene watches the count and, at its
// threshold, takes the handle off, brings the tool back and starts the next workpiece or the ending.
//
// [SECTION] SliceTrigger: the one trigger the three tools share, with a row each
// [SECTION] soap cutting: soapScene + hitSoap (endless bars of 80 slices)
// [SECTION] pipe slicing on a carriage: cutting2 + hitPipe2 (two pipes, one cut each)
// [SECTION] pipe dicing: Activity1 + hitPipe (56 pieces, then the panels slide out)
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"

#include <vector>

namespace fb {

class AudioSource;

// [SECTION] SliceTrigger
enum class SliceBody : uint8_t {
    Release, // its own kinematic body: kinematic off, gravity on
    Attach,  // a new dynamic body with default settings
};

enum class SlicePulse : uint8_t { Soft, Light };

struct SliceRule {
    const char* tag;    // what the tool cuts
    const char* cutTag; // what a cut piece becomes, so it never counts again
    SliceBody body;
    Vec3 impulse;
    SlicePulse pulse;
};

namespace sliceRules {
inline constexpr SliceRule hitSoap{
    "soap", "hitsoap", SliceBody::Release, {0.0f, -1.0f, 0.0f}, SlicePulse::Light};
inline constexpr SliceRule hitPipe2{
    "pipe", "hitpipe", SliceBody::Attach, {0.0f, 0.0f, -7.5f}, SlicePulse::Soft};
inline constexpr SliceRule hitPipe{
    "pipe", "hitpipe", SliceBody::Attach, {0.0f, 0.0f, -1.5f}, SlicePulse::Soft};
} // namespace sliceRules

class SliceTrigger : public Behaviour {
  public:
    explicit SliceTrigger(const SliceRule& rule) : rule_(&rule) {}
    const SliceRule& rule() const { return *rule_; }

  protected:
    void onTriggerEnter(Object& other) override;
    // The member's own steps, in its order, once the piece is handed to physics.
    virtual void cut(Object& piece) = 0;
    void playOnce(AudioSource* s);
    void pulse();

  private:
    const SliceRule* rule_;
};

// [SECTION] soap cutting
struct soapSceneShared {
    int soapVal = 0;
};

class soapScene : public Behaviour {
  public:
    static constexpr int kSlices = 80;
    static int& soapVal(World& w) { return w.sceneState<soapSceneShared>().soapVal; }

    Ref<Object> knife;
    Prefab soap; // a whole bar of 80 slices tagged "soap", each with its own kinematic body
    Ref<Object> obj;

    void createOne();

  protected:
    void start() override;
    void update() override;

  private:
    Seq enableKnife();
};

class hitSoap : public SliceTrigger {
  public:
    hitSoap() : SliceTrigger(sliceRules::hitSoap) {}
    Ref<AudioSource> soap;

  protected:
    void cut(Object& piece) override;
};

// [SECTION] pipe slicing
struct cutting2Shared {
    int countPipe = 0;
};

class cutting2 : public Behaviour {
  public:
    static int& countPipe(World& w) { return w.sceneState<cutting2Shared>().countPipe; }

    Ref<Object> box; // the carriage that takes a cut pipe away
    Prefab pipe;     // a pipe whose cuttable piece is tagged "pipe", a child of the pipe's root
    Ref<Object> knife;
    Ref<AudioSource> pipeS; // a pipe landing

  protected:
    void start() override;
    void update() override;

  private:
    Seq createOne();
    Seq moveBlade();
    void stroke(float seconds);
    Seq arrive(Vec3 from);
};

class hitPipe2 : public SliceTrigger {
  public:
    hitPipe2() : SliceTrigger(sliceRules::hitPipe2) {}
    Ref<AudioSource> cuttingS;
    Ref<Object> box;

  protected:
    void cut(Object& piece) override;
};

// [SECTION] pipe dicing
struct Activity1Shared {
    int countPipe = 0;
};

class Activity1 : public Behaviour {
  public:
    static constexpr int kPieces = 56;
    static int& countPipe(World& w) { return w.sceneState<Activity1Shared>().countPipe; }

    Ref<Object> blade;
    std::vector<Ref<Object>> part2; // slide out at the end, last first
    Ref<AudioSource> moveS;

  protected:
    void start() override;
    void update() override;

  private:
    Seq movePipe();
};

class hitPipe : public SliceTrigger {
  public:
    hitPipe() : SliceTrigger(sliceRules::hitPipe) {}
    Ref<AudioSource> cuttingS;

  protected:
    void cut(Object& piece) override;
};

} // namespace fb
