#pragma once
#include "engine/render/renderer.h"

namespace ss {

class MeshFilter;

// Draws the mesh of the object's MeshFilter.
class MeshRenderer : public Renderer {
public:
    MeshFilter* meshFilter() const;
};

}  // namespace ss
