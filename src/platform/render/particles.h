// Particle effects: bursts and streams of camera-facing sprites, simulated in the world's animate step
// with the world's seeded Random (so seeded runs repeat exactly) and drawn by the renderer as billboards.
//
// [SECTION] ParticleSystem: settings, play / stop, the live particles
// [SECTION] ParticleSim: the subsystem that advances every playing system
#pragma once
#include "platform/render/components.h"

#include <vector>

namespace fb {

// A colour ramp over 0..1: keys in order of t, held flat before the first and after the last.
struct Gradient {
    struct Key {
        float t = 0.0f;
        Color color{1.0f};
    };
    std::vector<Key> keys;
    bool empty() const { return keys.empty(); }
    Color at(float t) const;
};

struct Particle {
    Vec3 position{0.0f}; // world space, or the system's own space when worldSpace is off
    Vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.1f;
    Color color{1.0f}; // its start colour
};

// [SECTION] ParticleSystem
// One cycle lasts `duration`; bursts fire at their times within it and rateOverTime emits in between. A
// looping system starts the cycle again; a one-shot one stops emitting and stops playing once its last
// particle dies. Ranges (Vec2) draw uniformly between their two ends for each particle.
class ParticleSystem : public Component {
  public:
    struct Burst {
        float time = 0.0f;
        int count = 10;
    };
    enum class Shape { Point, Sphere, Hemisphere, Cone };

    // [SECTION] main
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = true; // plays each time it becomes active (from its first frame, so set it after add)
    Vec2 startLifetime{0.6f, 1.0f};
    Vec2 startSpeed{1.5f, 3.0f};
    Vec2 startSize{0.08f, 0.16f};
    Color startColor{1.0f};
    // Each particle starts in one of these colours, drawn uniformly (startColor when empty)...
    std::vector<Color> startColors;
    // ...or at a point of this ramp, drawn uniformly (when it has keys, it wins over the list).
    Gradient startGradient;
    float gravityModifier = 0.0f; // times 9.81 down
    float drag = 0.0f;            // fraction of the velocity lost per second
    int maxParticles = 200;
    bool worldSpace = true;

    // [SECTION] emission and shape (directions about the object's up axis)
    float rateOverTime = 0.0f;
    std::vector<Burst> bursts{{0.0f, 20}}; // in time order
    Shape shape = Shape::Sphere;
    float radius = 0.05f;
    float coneAngle = 25.0f;

    // [SECTION] over the lifetime
    float sizeAtEnd = 1.0f; // size multiplier reached at the end of life
    float fadeIn = 0.05f;   // fractions of the life spent fading in and out
    float fadeOut = 0.4f;
    // Times the start colour, by the share of its life a particle has lived (none when empty).
    Gradient colorOverLifetime;

    // [SECTION] sub-emitter: where a particle dies of age, another system emits `count` particles, moving
    // with `inheritVelocity` times the dead one's velocity on top of their own (a firework's crackle). The
    // other system (usually a child, not playing on its own) is kept playing while it has particles, and a
    // system that removes itself when done waits for them too.
    struct SubEmitter {
        Ref<ParticleSystem> system;
        int count = 6;
        float inheritVelocity = 0.0f;
    };
    SubEmitter subEmitterOnDeath;

    // [SECTION] look
    MaterialRef material;        // its colour tints, its texture replaces the sprite
    std::string sprite = "soft"; // atlas sprite of each particle
    bool additive = false;
    // Above 0, each particle is drawn as a streak from where it was `streak` seconds of its current
    // velocity ago to where it is, `size` wide (willows, sparks); 0 draws round sprites.
    float streak = 0.0f;
    bool destroyWhenDone = false; // removes the object once a one-shot system has finished

    // [SECTION] control
    // Starts from the beginning of the cycle; does nothing while already playing.
    void play();
    // Stops emitting; the particles alive finish their lives unless `clear`.
    void stop(bool clear = false);
    void clear() { particles_.clear(); }
    bool isPlaying() const { return playing_ || (awakePending_ && playOnAwake); }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Emits now, outside the bursts; capped by maxParticles.
    void emit(int count);
    // Plays the effect once more, for a touch that comes while the last one still flies: a stopped system
    // starts from its first burst, a running one fires its bursts' particles at once (play() alone would do
    // nothing then).
    void replay();
    // Emits now at a world point, each particle's velocity plus `baseVelocity`; capped by maxParticles.
    void emitAt(Vec3 worldPoint, int count, Vec3 baseVelocity = Vec3(0.0f));
    // Advances by dt (the subsystem calls it).
    void simulate(float dt);
    // Alpha and size multipliers of a particle at that age.
    float alphaAt(const Particle& p) const;
    float sizeAt(const Particle& p) const;
    // Its colour at its age: start colour times the ramp over its lifetime, alpha as alphaAt.
    Color colorAt(const Particle& p) const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    void spawn(const Vec3* at = nullptr, Vec3 baseVelocity = Vec3(0.0f));
    std::vector<Particle> particles_;
    float time_ = 0.0f;
    float emitCarry_ = 0.0f;
    size_t nextBurst_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool awakePending_ = false;
};

// [SECTION] ParticleSim
class ParticleSim : public Subsystem {
  public:
    explicit ParticleSim(World&) {}
    void animate(float dt) override;
    void add(ParticleSystem* s);
    void remove(ParticleSystem* s);
    const std::vector<Ref<ParticleSystem>>& systems() const { return systems_; }

  private:
    std::vector<Ref<ParticleSystem>> systems_;
};

} // namespace fb
