/*
 * Exposes the filter's mesh to the reflection system under the key "mesh".
 */
#include "engine/render/mesh_filter.h"

namespace ss {

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) {
    t.Field("mesh", &MeshFilter::mesh);
}

}  // namespace ss
