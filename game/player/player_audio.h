#pragma once

namespace ss {

class World;

namespace player {

// The sound setting works by muting: every audio source present now gets mute := `mute`. Sources
// that appear or are activated later keep their own flag.
void SetAllAudioSource(World& world, bool mute);

}  // namespace player
}  // namespace ss
