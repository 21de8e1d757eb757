/*
 * Each Simulate call first moves and ages the live particles, then emits new ones, so a new
 * particle stays at its origin until the next call. Play resets the cycle and fires its burst, and
 * Simulate carries the cycle on, turning elapsed time into whole particles for Emit. Stop ends
 * only emission, while disabling the component also clears the particles.
 */
#include "engine/render/particle_system.h"

#include <algorithm>

#include "engine/core/world.h"

namespace ss {

namespace {
constexpr float kGravity = 9.81f;
}

float ParticleSystem::Draw() {
    if (!seeded_) {
        // Seeding waits for the first draw, so a randomSeed loaded before then counts and a later
        // change does nothing. The slot index gives systems with equal seeds different sequences.
        rng_.seed(static_cast<uint32_t>(randomSeed) * 2654435761u + slotIndex() + 1u);
        seeded_ = true;
    }
    return static_cast<float>(rng_() - std::minstd_rand::min()) /
           static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min());
}

void ParticleSystem::LoadDuration(float seconds) {
    // Written as a negated test so that NaN is rejected too.
    if (!(seconds > 0)) throw FieldError("must be above 0");
    duration = seconds;
}

void ParticleSystem::LoadRate(float perSecond) {
    if (!(perSecond >= 0)) throw FieldError("cannot be negative");
    emissionRate = perSecond;
}

void ParticleSystem::Play() {
    // Code can set the public field directly and bypass LoadDuration, so the value is checked
    // again here.
    if (duration <= 0) {
        log().ContentError(path(),
                           "ParticleSystem.duration must be above 0, not " + std::to_string(duration));
        return;
    }
    playing_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    StartCycle();
}

void ParticleSystem::StartCycle() {
    emitting_ = true;
    if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    const Vector3 origin = transform().position();
    const Quaternion rotation = transform().rotation();
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
        // A direction inside the cone, spread evenly over the cap of the sphere.
        float cosMax = std::cos(Mathf::Clamp(shapeAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
        // Uniform in the cosine, not the angle, which would crowd the axis. At 25 degrees cosMax
        // is about 0.906, so a draw of 0.5 gives 0.953, about 17.6 degrees off axis.
        float cosT = 1.0f - Draw() * (1.0f - cosMax);
        // Rounding could push the difference just below zero, and the root would then be NaN.
        float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        float phi = Draw() * 2.0f * Mathf::PI;
        Vector3 dir = rotation * Vector3{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
        Particle p;
        p.position = origin;
        p.velocity = dir * startSpeed;
        p.color = startColor;
        p.size = startSize;
        p.lifetime = startLifetime;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so this step's gravity already affects this step's
        // move.
        p.velocity += Vector3::down() * (kGravity * gravityModifier * dt);
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());

    if (!playing_) return;
    if (emitting_) {
        float remaining = dt;
        while (remaining > 0) {
            // Steps stop at the cycle's end so each burst falls between cycles. With duration 5,
            // cycleTime_ 4.9 and dt 0.3, 0.1 s ends this cycle and 0.2 s goes to the next.
            float step = std::min(remaining, duration - cycleTime_);
            emitDebt_ += emissionRate * step;
            int whole = static_cast<int>(emitDebt_);
            if (whole > 0) {
                Emit(whole);
                // The fraction carries over: at rate 10 and dt 0.25, 2.5 emits 2 and the next
                // call's 3.0 emits 3. Particles refused by maxParticles are still subtracted, so
                // they are not made up later.
                emitDebt_ -= static_cast<float>(whole);
            }
            cycleTime_ += step;
            remaining -= step;
            if (cycleTime_ < duration - 1e-6f) break;
            if (!loop) {
                emitting_ = false;
                break;
            }
            cycleTime_ = 0;
            StartCycle();
        }
    }
    // Tested after emission, so particles born in this call keep the system playing.
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Awake() {
    // Room for a burst taken with the system, so emitting later allocates nothing.
    particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 256)));
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) {
        // Must precede Play, whose burst would otherwise be wiped.
        Clear();
        Play();
    }
}

void ParticleSystem::OnDisable() {
    Stop();
    Clear();
}

void ParticleSystem::Update() {
    Simulate(static_cast<float>(world().time().deltaTime));
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("loop", &ParticleSystem::loop)
        .Property("duration", &ParticleSystem::GetDuration, &ParticleSystem::LoadDuration)
        .Property("emissionRate", &ParticleSystem::GetRate, &ParticleSystem::LoadRate)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Field("material", &ParticleSystem::material)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("Clear", &ParticleSystem::Clear)
        .Method("Emit", &ParticleSystem::Emit);
}

}  // namespace ss
