/*
 * Fetches the MeshFilter through GetComponent on each call, storing no pointer.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/mesh_filter.h"

namespace ss {

MeshFilter* MeshRenderer::meshFilter() const {
    return GetComponent<MeshFilter>();
}

}  // namespace ss
