#pragma once
#include "engine/core/asset.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh.h"

namespace ss {

// An asset field that content must fill: null is refused where AssetRef would take it.
template <class T>
struct RequiredAsset {
    AssetRef<T> ref;
};

template <class T>
struct FieldTraits<RequiredAsset<T>> {
    static void FromJson(RequiredAsset<T>& v, const Json& j, FieldContext& ctx) {
        if (j.is_null()) throw FieldError("an asset path is required, got null");
        FieldTraits<AssetRef<T>>::FromJson(v.ref, j, ctx);
    }
    static Json ToJson(const RequiredAsset<T>& v, FieldContext& ctx) {
        return FieldTraits<AssetRef<T>>::ToJson(v.ref, ctx);
    }
};

// The triangles of a mesh asset, in the object's local space around the collider's centre.
// Level geometry: casts hit either face. A rigid body carrying one collides with its convex hull.
class MeshCollider final : public Collider {
public:
    ~MeshCollider() override;

    const AssetRef<Mesh>& mesh() const { return mesh_; }
    // Without a mesh the collider is out of the physics world.
    void SetMesh(AssetRef<Mesh> value);
    // Throws FieldError when content left the mesh out (a key that is absent reaches no setter):
    // for the content loader to call once a file's fields are all set.
    void Validate() const override;

    static void Reflect(TypeBuilder<MeshCollider>& t);

protected:
    void Refresh() override;
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale, bool convex) const override;
    void WorldAabb(Vector3& min, Vector3& max) const override;
    bool CastRay(Vector3 origin, Vector3 dir, float maxDistance, ShapeHit& hit) const override;
    bool CastSphere(Vector3 origin, Vector3 dir, float radius, float maxDistance,
                    ShapeHit& hit) const override;
    Vector3 Closest(Vector3 p) const override;
    bool Overlaps(Vector3 c, float r) const override;
    void Triangulate(const Pose& pose, std::vector<Vector3>& verts, std::vector<int>& tris) const override;
    bool Usable() const override { return static_cast<bool>(mesh_); }

private:
    RequiredAsset<Mesh> meshField() const { return {mesh_}; }
    void SetMeshField(const RequiredAsset<Mesh>& value) { SetMesh(value.ref); }
    Vector3 ToLocal(Vector3 world) const;
    Vector3 ToWorld(Vector3 local) const;
    bool Degenerate() const;

    AssetRef<Mesh> mesh_;
    Vector3 invScale_{1, 1, 1};
};

}  // namespace ss
