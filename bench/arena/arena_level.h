#pragma once
// The arena's level, the one place it is written: a 100 x 100 m floor (its top at y = 0) and 40
// crates of 2 m in five rows of eight. bench/arena loads it as box colliders; the bake benchmark and
// the navmesh tests bake the same triangles the colliders give the navmesh.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_geometry.h"
#include "engine/physics/geometry.h"

namespace ss::arena {

struct LevelBox {
    std::string name;
    Vector3 center, size;
};

inline std::vector<LevelBox> LevelBoxes() {
    std::vector<LevelBox> boxes{{"Floor", {0, -0.5f, 0}, {100, 1, 100}}};
    for (int i = 0; i < 40; ++i) {
        const int column = i % 8, row = i / 8;
        boxes.push_back(
            {"Box" + std::to_string(i),
             {-45.0f + 12.0f * static_cast<float>(column), 1, -45.0f + 18.0f * static_cast<float>(row)},
             {2, 2, 2}});
    }
    return boxes;
}

// The level's triangles as its static box colliders hand them to the bake, in the same order.
inline NavGeometry LevelGeometry() {
    NavGeometry g;
    for (const LevelBox& b : LevelBoxes())
        geom::AppendBoxTriangles(b.center, Quaternion::identity(), b.size * 0.5f, g.vertices, g.triangles);
    return g;
}

}  // namespace ss::arena
