#pragma once
#include "engine/core/game_object.h"
#include "engine/render/mesh.h"

namespace ss {

// The shape an object's MeshRenderer draws: a primitive ("cube") or a mesh file ("meshes/crate.obj").
class MeshFilter : public Component {
public:
    MeshSource mesh;

    static void Reflect(TypeBuilder<MeshFilter>& t);
};

}  // namespace ss
