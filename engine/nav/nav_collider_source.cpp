// The one file of the navigation module that knows the physics module.
#include "engine/nav/nav_geometry.h"
#include "engine/physics/collider.h"

namespace ss {

NavGeometrySource ColliderGeometrySource() {
    return [](const Component& c, NavGeometry& out) {
        const auto* collider = dynamic_cast<const Collider*>(&c);
        // Triggers are volumes to walk through, not ground or walls.
        if (!collider || !collider->enabled() || collider->isTrigger() || !collider->IsStatic()) return;
        collider->AppendWorldTriangles(out.vertices, out.triangles);
    };
}

}  // namespace ss
