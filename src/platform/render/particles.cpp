/*
 * Emits, ages and moves particles, and works out each one's current colour and size. Enabling a
 * system registers it with the world's ParticleSim, whose animate() calls simulate() on each
 * active one. simulate() settles play on awake, retires and moves living particles, then emits by
 * rate and by bursts through emit() and spawn(). While emitting_ is set new particles are still
 * due; playing_ outlasts it until the last ones have died. Random values come from the world's
 * shared generator, so changing the order or number of draws changes later results.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

namespace fb {

namespace {
float between(Random& r, Vec2 range) {
    return r.range(range.x, range.y);
}

// A uniform direction on the unit sphere, by rejection so it stays one stream of the seeded generator.
Vec3 randomDirection(Random& r) {
    for (int i = 0; i < 32; ++i) {
        const Vec3 v(r.range(-1.0f, 1.0f), r.range(-1.0f, 1.0f), r.range(-1.0f, 1.0f));
        const float l2 = glm::dot(v, v);
        // Points outside the unit ball are redrawn, since keeping the cube's corners would favour
        // the diagonals. Points near the centre are too short to normalise well.
        if (l2 > 1e-4f && l2 <= 1.0f) return v / std::sqrt(l2);
    }
    return kUp;
}
} // namespace

// Keys must be in ascending t. With keys at 0.2 and 0.6, t = 0.3 gives u = 0.25. Two keys sharing
// a t make a hard step: that exact t takes the first one's colour.
Color Gradient::at(float t) const {
    if (keys.empty()) return Color(1.0f);
    if (t <= keys.front().t) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].t) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.t - a.t;
            const float u = span > 0.0f ? (t - a.t) / span : 1.0f;
            return a.color + (b.color - a.color) * u;
        }
    return keys.back().color;
}

void ParticleSystem::onEnable() {
    world().system<ParticleSim>().add(this);
    // Decided at the first frame, not here: scene code sets the fields after add(), which already enabled it.
    awakePending_ = true;
}

void ParticleSystem::onDisable() {
    if (ParticleSim* s = world().findSystem<ParticleSim>()) s->remove(this);
    particles_.clear();
    playing_ = emitting_ = awakePending_ = false;
}

void ParticleSystem::play() {
    awakePending_ = false;
    if (playing_) return;
    if (particles_.capacity() < static_cast<size_t>(std::max(0, maxParticles)))
        particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
    playing_ = emitting_ = true;
    time_ = 0.0f;
    emitCarry_ = 0.0f;
    nextBurst_ = 0;
}

// While still playing, this leaves the clock alone and adds every burst's count at once: bursts of
// 10 and 5 give 15 particles, and no bursts gives one.
void ParticleSystem::replay() {
    if (!isPlaying()) return play();
    int n = 0;
    for (const auto& b : bursts)
        n += b.count;
    emit(std::max(1, n));
}

void ParticleSystem::stop(bool clearAll) {
    awakePending_ = false; // a stop before the first frame also cancels playing on awake
    emitting_ = false;
    if (clearAll) particles_.clear();
    // Remaining particles keep playing_ set, so simulate() goes on ageing them until they are
    // gone.
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::spawn(const Vec3* at, Vec3 baseVelocity) {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Random& rnd = world().random();
    Object& o = *object();
    const Quat rot = worldSpace ? o.rotation() : identityQuat();
    Vec3 origin = worldSpace ? o.position() : Vec3(0.0f);
    if (at) {
        // Particles of a local-space system are stored in the object's space, so the world point
        // and velocity are converted here.
        origin = worldSpace ? *at : o.inverseTransformPoint(*at);
        if (!worldSpace) baseVelocity = o.inverseTransformDirection(baseVelocity);
    }
    Vec3 dir = randomDirection(rnd);
    // Distance is drawn evenly along the radius, so particles crowd towards the centre.
    Vec3 offset = dir * (radius * rnd.value());
    switch (shape) {
    case Shape::Point:
        offset = Vec3(0.0f);
        break;
    case Shape::Sphere:
        break;
    case Shape::Hemisphere:
        dir.y = std::fabs(dir.y);
        offset.y = std::fabs(offset.y);
        break;
    case Shape::Cone: {
        // Within coneAngle of the up axis, spread evenly over the cap.
        const float cosMax = std::cos(coneAngle * kDeg2Rad);
        // An even draw of the cosine covers the cap evenly by area. For a coneAngle of 60, cosMax
        // is 0.5 and a draw of 0.5 gives c = 0.75, about 41 degrees off the axis.
        const float c = 1.0f - rnd.value() * (1.0f - cosMax);
        const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
        const float phi = rnd.range(0.0f, 6.2831853f);
        dir = Vec3(s * std::cos(phi), c, s * std::sin(phi));
        // The square root spreads starts evenly over the disc: a draw of 0.25 lands at half the
        // radius, which encloses a quarter of the area.
        const float rr = radius * std::sqrt(rnd.value());
        const float a = rnd.range(0.0f, 6.2831853f);
        offset = Vec3(rr * std::cos(a), 0.0f, rr * std::sin(a));
        break;
    }
    }
    Particle p;
    p.position = origin + rot * offset;
    p.velocity = rot * dir * between(rnd, startSpeed) + baseVelocity;
    // The floor keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(0.001f, between(rnd, startLifetime));
    p.size = between(rnd, startSize);
    if (!startGradient.empty())
        p.color = startGradient.at(rnd.value());
    else if (!startColors.empty())
        p.color = startColors[static_cast<size_t>(rnd.range(0, static_cast<int>(startColors.size())))];
    else
        p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::emitAt(Vec3 worldPoint, int count, Vec3 baseVelocity) {
    if (particles_.capacity() < static_cast<size_t>(std::max(0, maxParticles)))
        particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
    for (int i = 0; i < count; ++i)
        spawn(&worldPoint, baseVelocity);
    if (!particles_.empty()) playing_ = true;
    // Otherwise the first simulate() could play on awake and clear the particles just emitted.
    awakePending_ = false;
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i)
        spawn();
    if (count > 0 && !particles_.empty()) playing_ = true;
}

void ParticleSystem::simulate(float dt) {
    if (awakePending_) {
        awakePending_ = false;
        if (playOnAwake) {
            // play() returns at once while playing_ is set, so it is cleared first.
            playing_ = false;
            particles_.clear();
            play();
        }
    }
    if (!playing_) return;
    // Age and move what lives, then emit, so a particle born this frame starts at its origin.
    const Vec3 g(0.0f, -9.81f * gravityModifier, 0.0f);
    // With drag 2 and dt 0.1, 0.8 of the velocity is kept. The clamp makes a long step stop a
    // particle, not reverse it.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    ParticleSystem* sub = subEmitterOnDeath.system.get();
    // Emitting into itself would grow particles_ while the loop below holds a reference into it.
    if (sub == this || (sub && !sub->isActiveAndEnabled())) sub = nullptr;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            if (sub) {
                const Vec3 at = worldSpace ? p.position : object()->transformPoint(p.position);
                const Vec3 v = worldSpace ? p.velocity : object()->transformDirection(p.velocity);
                sub->emitAt(at, subEmitterOnDeath.count, v * subEmitterOnDeath.inheritVelocity);
            }
            // The last particle fills the gap and i stays put, so that one is processed next;
            // order is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        ++i;
    }
    if (emitting_) {
        // A one-shot emits only for what is left of its duration: at 0.9 of 1.0, a dt of 0.25
        // counts as 0.1.
        const float step = looping ? dt : std::max(0.0f, std::min(time_ + dt, duration) - time_);
        time_ += dt;
        if (rateOverTime > 0.0f) {
            // The fraction carries over: rate 10 at dt 0.016 adds 0.16 a step, so the first
            // particle comes on the seventh.
            emitCarry_ += step * rateOverTime;
            const int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            emit(n);
        }
        for (;;) {
            // Bursts are taken in list order, so they must be sorted by time; one later than
            // duration doesn't fire.
            while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_ &&
                   bursts[nextBurst_].time <= duration) {
                emit(bursts[nextBurst_].count);
                ++nextBurst_;
            }
            if (time_ < duration) break;
            if (!looping) {
                emitting_ = false;
                break;
            }
            // Subtracting a zero duration would never end this loop.
            if (duration <= 0.0f) break;
            // A long step can cover several loops: duration 0.5 and time_ 1.2 run the bursts at
            // 1.2, 0.7 and 0.2.
            time_ -= duration;
            nextBurst_ = 0;
        }
    }
    if (!emitting_ && particles_.empty()) {
        if (sub && sub->particleCount() > 0) return; // its crackle is still in the air
        playing_ = false;
        if (destroyWhenDone) world().destroy(object());
    }
}

float ParticleSystem::alphaAt(const Particle& p) const {
    const float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
    float a = 1.0f;
    if (fadeIn > 0.0f && t < fadeIn) a = t / fadeIn;
    // Where the two fades overlap, the lower alpha wins.
    if (fadeOut > 0.0f && t > 1.0f - fadeOut) a = std::min(a, (1.0f - t) / fadeOut);
    return std::clamp(a, 0.0f, 1.0f) * p.color.w;
}

Color ParticleSystem::colorAt(const Particle& p) const {
    Color c = p.color;
    c.w = alphaAt(p);
    if (!colorOverLifetime.empty()) {
        const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        c *= colorOverLifetime.at(t);
    }
    return c;
}

float ParticleSystem::sizeAt(const Particle& p) const {
    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    // Size 2 with sizeAtEnd 0.5 is 1.5 at half life.
    return p.size * (1.0f + (sizeAtEnd - 1.0f) * t);
}

// ---------------------------------------------------------------------------------------------------

void ParticleSim::add(ParticleSystem* s) {
    // A second entry would simulate the system twice per frame.
    for (auto& r : systems_)
        if (r.get() == s) return;
    systems_.emplace_back(s);
}

// Also drops references whose system no longer exists.
void ParticleSim::remove(ParticleSystem* s) {
    systems_.erase(std::remove_if(systems_.begin(), systems_.end(),
                                  [s](const Ref<ParticleSystem>& r) { return !r || r.get() == s; }),
                   systems_.end());
}

void ParticleSim::animate(float dt) {
    // By index: a system that finishes may remove its object, which only happens at the end of the frame.
    for (size_t i = 0; i < systems_.size(); ++i)
        if (ParticleSystem* s = systems_[i].get())
            if (s->isActiveAndEnabled()) s->simulate(dt);
}

} // namespace fb
