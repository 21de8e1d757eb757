/*
 * Edits a line's points by index and hands them out in world space. Both indexed accessors go
 * through CheckIndex, so a bad index from game code is logged and never touches the vector.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/world.h"

namespace ss {

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) {
        log().Error("LineRenderer.SetPositionCount(" + std::to_string(count) + ") at " + path() +
                    ": the count cannot be negative");
        return;
    }
    // Growing appends default points after the existing ones; shrinking drops points from the end.
    positions.resize(static_cast<size_t>(count));
}

bool LineRenderer::CheckIndex(int index, const char* what) const {
    if (index >= 0 && index < positionCount()) return true;
    log().Error(std::string("LineRenderer.") + what + "(" + std::to_string(index) + ") at " + path() +
                ": index out of range (positionCount " + std::to_string(positionCount()) + ")");
    return false;
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (CheckIndex(index, "SetPosition")) positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // A bad index yields a default Vector3, which a caller cannot tell from a real point of that
    // value.
    return CheckIndex(index, "GetPosition") ? positions[static_cast<size_t>(index)] : Vector3{};
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    // The result is a copy either way; local points are transformed on each call, so it follows
    // the object as it moves.
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    for (const Vector3& p : positions) out.push_back(transform().TransformPoint(p));
    return out;
}

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
    t.Field("positions", &LineRenderer::positions)
        .Field("width", &LineRenderer::width)
        .Field("color", &LineRenderer::color)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop);
}

}  // namespace ss
