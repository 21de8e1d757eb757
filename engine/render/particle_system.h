#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/material.h"

namespace ss {

// One live particle, in world space; drawn later as a camera-facing square of side `size`.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color color;
    float size = 1;
    float age = 0;
    float lifetime = 1;
};

// A CPU particle emitter: particles leave the object's position inside a cone around its forward
// axis, move with their start speed under scaled gravity and die at the end of their lifetime.
// It simulates in scaled game time whether or not anything draws it.
class ParticleSystem : public Component {
public:
    bool playOnAwake = true;  // starts whenever its object becomes active
    bool loop = true;
    float duration = 5;       // seconds of one emission cycle
    float emissionRate = 10;  // particles a second while emitting
    int burstCount = 0;       // particles at the start of each cycle
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::white();
    float gravityModifier = 0;  // times 9.81 m/s^2 downwards
    float shapeAngle = 25;      // half angle of the emission cone, in degrees
    int maxParticles = 1000;
    int randomSeed = 0;  // with the object's identity, picks the particles' own random sequence
    Material material;

    void Play();
    // Ends emission; live particles run out their lifetime.
    void Stop();
    // Removes every live particle.
    void Clear();
    // Emits particles now, playing or not (up to maxParticles).
    void Emit(int count);

    // From Play until Stop, or until a cycle that does not loop has ended and its particles died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current emission cycle.
    float playbackTime() const { return cycleTime_; }

    // Advances the simulation; Update calls it with the frame's scaled time.
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void Reflect(TypeBuilder<ParticleSystem>& t);

private:
    float GetDuration() const { return duration; }
    void LoadDuration(float seconds);
    float GetRate() const { return emissionRate; }
    void LoadRate(float perSecond);
    float Draw();  // 0..1 from the system's own generator
    void StartCycle();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    bool seeded_ = false;
    // Effects keep off the world's generator, so what is drawn never changes the game's own draws.
    std::minstd_rand rng_;
};

}  // namespace ss
