#pragma once
#include <vector>

#include "engine/render/renderer.h"

namespace ss {

// A strip through a list of points (laser sights, tracers), drawn as a flat band facing the camera.
class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    float width = 0.1f;
    Color color = Color::white();
    // Tints the strip toward its last point, multiplied with `color`: a tail with alpha 0 fades out.
    Color endColor = Color::white();
    bool useWorldSpace = true;  // otherwise the points are in the object's own space
    bool loop = false;          // join the last point back to the first

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);
    // An index outside 0..positionCount-1 is logged with the object's path and ignored.
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
    // The points in world space, whichever space they are kept in.
    std::vector<Vector3> WorldPositions() const;

    static void Reflect(TypeBuilder<LineRenderer>& t);

private:
    bool CheckIndex(int index, const char* what) const;
};

}  // namespace ss
