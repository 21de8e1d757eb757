#pragma once
#include <cstdint>
#include <random>

namespace ss {

// The world's one random generator. Every draw goes through it so a seed makes a run reproducible;
// the distributions are our own so the sequence is the same with every standard library.
class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }
    // Integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // Float in [min, max], both bounds included.
    float Range(float min, float max);
    // Float in [0, 1].
    float value();

private:
    std::mt19937_64 engine_;
};

}  // namespace ss
