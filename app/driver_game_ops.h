#pragma once

namespace ss {

class Driver;
class World;

// The driver's commands that act as a player would: taps on controls, shots, and the trail of
// advertising and analytics calls.
void AddGameOps(Driver& driver, World& world);

}  // namespace ss
