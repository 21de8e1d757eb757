#pragma once
// A small skinned glTF model for tests, built in memory.
#include <filesystem>
#include <vector>

namespace ss::test {

// "Column": a square column 2 high on the ground, its lower half on bone "Armature/Lower" (at the
// origin) and its top ring on "Armature/Lower/Upper" (1 up). Clips (glTF space):
//   "Bend": Upper turns from rest to 90 degrees about +Z over 1 s (the top swings to glTF -X,
//           which is the game's +X);
//   "Walk": Lower sways 0 -> 30 -> 0 degrees about +X over 1 s.
// Its material is red with no picture.
std::vector<unsigned char> SkinnedColumnGlb();
void WriteSkinnedColumn(const std::filesystem::path& file);

}  // namespace ss::test
