/*
 * Swaps an object for flying cubes and can bring it back. Break collects the enabled renderers and
 * colliders under the target, measures them, switches them off and lists them in a FractureRecord,
 * then builds a root of pieces whose FractureDebris times and destroys them. Mend works from the
 * record alone, so pieces still in flight run out their time. The record's broken flag makes a
 * second Break return null until Mend has run.
 */
#include "framework/fx/mesh_fracture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace ss {

namespace {

// Starts inside out, so the first Add sets both corners and empty() holds until then.
struct Box {
    Vector3 min{INFINITY, INFINITY, INFINITY};
    Vector3 max{-INFINITY, -INFINITY, -INFINITY};
    bool empty() const { return min.x > max.x; }
    void Add(Vector3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
};

// A mesh's local bounds in world space, by its eight corners.
void AddMeshBounds(Box& box, const Transform& t, const RenderMesh& mesh) {
    Vector3 lo = mesh.bounds.min(), hi = mesh.bounds.max();
    // Bits 0, 1 and 2 of i pick the high x, y and z, so i = 5 gives (hi.x, lo.y, hi.z). All eight
    // corners are needed because rotation can make any of them the outermost.
    for (int i = 0; i < 8; ++i)
        box.Add(t.TransformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
}

// Where the object stands in the world: what it draws, else its colliders, else a small cube.
Box BoundsOf(const std::vector<Renderer*>& renderers, const std::vector<Collider*>& colliders,
             const Transform& at) {
    Box box;
    for (Renderer* r : renderers) {
        const RenderMesh* mesh = nullptr;
        if (auto* s = dynamic_cast<SkinnedMeshRenderer*>(r)) mesh = s->mesh.mesh.get();
        if (auto* m = dynamic_cast<MeshRenderer*>(r))
            if (MeshFilter* f = m->meshFilter()) mesh = f->mesh.mesh.get();
        if (mesh) AddMeshBounds(box, r->transform(), *mesh);
    }
    if (box.empty())
        for (Collider* c : colliders) {
            Vector3 mn, mx;
            c->GetBounds(mn, mx);
            box.Add(mn);
            box.Add(mx);
        }
    // Left empty, the box would be infinite and the grid's positions meaningless. A quarter unit
    // each way makes a cube 0.5 on a side.
    if (box.empty()) {
        box.Add(at.position() - Vector3::one() * 0.25f);
        box.Add(at.position() + Vector3::one() * 0.25f);
    }
    return box;
}

const Material* FirstMaterial(const std::vector<Renderer*>& renderers) {
    for (Renderer* r : renderers)
        if (const Material* m = r->material()) return m;
    return nullptr;
}

float Clamped(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}

}  // namespace

// ---------------------------------------------------------------- breaking

bool MeshFracture::IsBroken(const GameObject& target) {
    auto* record = target.GetComponent<FractureRecord>();
    return record && record->broken;
}

GameObject* MeshFracture::Break(GameObject& target, FractureProgress progress) {
    if (IsBroken(target)) return nullptr;
    World& world = target.world();
    const MeshFracture defaults;
    const MeshFracture* settings = target.GetComponent<MeshFracture>();
    if (!settings) settings = &defaults;

    std::vector<Renderer*> renderers;
    // Parts that are already off are not collected, so Mend will not switch on something that was
    // hidden before the break.
    for (Renderer* r : target.GetComponentsInChildren<Renderer>())
        if (r->enabled()) renderers.push_back(r);
    std::vector<Collider*> colliders;
    for (Collider* c : target.GetComponentsInChildren<Collider>())
        if (c->enabled()) colliders.push_back(c);
    Box box = BoundsOf(renderers, colliders, target.transform());
    const Material* material = FirstMaterial(renderers);

    // Out of play first: nothing may hit it once it has broken.
    auto* record = target.GetComponent<FractureRecord>();
    // A record from an earlier break is used again; Mend has emptied its lists by then.
    if (!record) record = world.AddComponent<FractureRecord>(target);
    record->broken = true;
    for (Renderer* r : renderers) {
        r->SetEnabled(false);
        record->renderers.emplace_back(r);
    }
    for (Collider* c : colliders) {
        c->SetEnabled(false);
        record->colliders.emplace_back(c);
    }

    GameObject* root = world.CreateGameObject(target.name + " (pieces)");
    const Registry& types = world.registry();
    // Checked up front so that a world without the render or physics types still gets pieces, only
    // undrawn or unmoving.
    bool canDraw = types.Find(typeid(MeshRenderer)) && types.Find(typeid(MeshFilter));
    bool canFly = types.Find(typeid(Rigidbody)) && types.Find(typeid(BoxCollider));

    // The pieces fill a grid over the bounds, a few cells left empty when the count is not a cube.
    Vector3 size = box.max - box.min;
    Vector3 centre = (box.min + box.max) * 0.5f;
    int n = settings->pieces_;
    // The cube root rounded up gives enough cells for n pieces: 12 gives k = 3, a grid of 27.
    int k = std::max(1, static_cast<int>(std::ceil(std::cbrt(static_cast<double>(n)))));
    Vector3 cell = size / static_cast<float>(k);
    // The clamp keeps a flat object's pieces from having no thickness and a large one's from being
    // huge. A side of 6 with k = 3 has cells of 2 but pieces of 1, with gaps between them.
    Vector3 pieceSize{Clamped(cell.x, 0.05f, 1.0f), Clamped(cell.y, 0.05f, 1.0f),
                      Clamped(cell.z, 0.05f, 1.0f)};
    // This generator belongs to the world, so the number and order of draws here shift whatever is
    // drawn later: three for a piece, and seven more when it can fly.
    Random& rnd = world.random();
    for (int i = 0; i < n; ++i) {
        // x runs fastest, then y, then z: with k = 3, i = 11 gives cell (2, 0, 1). Twelve pieces
        // therefore fill the first z layer, put three in the second and leave the third empty.
        int cx = i % k, cy = (i / k) % k, cz = i / (k * k);
        Vector3 at = box.min + Vector3((cx + 0.5f) * cell.x, (cy + 0.5f) * cell.y, (cz + 0.5f) * cell.z);
        GameObject* piece = world.CreateGameObject("Piece" + std::to_string(i), root);
        piece->layer = settings->pieceLayer_;
        // One draw per statement: the order of a call's arguments differs between compilers.
        // Last axis first, the order the seeds' documented games were played with.
        const float turnZ = rnd.Range(0.0f, 360.0f);
        const float turnY = rnd.Range(0.0f, 360.0f);
        const float turnX = rnd.Range(0.0f, 360.0f);
        piece->transform().SetPositionAndRotation(at, Quaternion::Euler(turnX, turnY, turnZ));
        piece->transform().SetLocalScale(pieceSize);
        if (canDraw) {
            world.AddComponent<MeshFilter>(*piece)->mesh = MeshSource{"cube", RenderMesh::Primitive("cube")};
            auto* r = world.AddComponent<MeshRenderer>(*piece);
            if (material) r->materials = {*material};
        }
        if (canFly) {
            world.AddComponent<BoxCollider>(*piece);
            auto* body = world.AddComponent<Rigidbody>(*piece);
            // Only for the eye: pieces that blocked a mover or touched a trigger would let the
            // look of a kill change the game.
            body->SetDebris(true);
            body->SetMass(0.2f);
            Vector3 out = (at - centre).normalized();
            // A piece at the very centre, such as the only one when pieces is 1, has no outward
            // direction. A unit vector has squared length 1, so anything under 0.5 means there was
            // none, and the piece goes up.
            if (out.sqrMagnitude() < 0.5f) out = Vector3::up();
            Vector3 jitter;
            jitter.x = rnd.Range(-0.3f, 0.3f);
            // Never negative, so the scatter leans upwards.
            jitter.y = rnd.Range(0.0f, 0.5f);
            jitter.z = rnd.Range(-0.3f, 0.3f);
            // The default force of 6 gives speeds from 4.2 to 7.8. The direction is normalised
            // again after the jitter, so the jitter turns a piece without changing its speed.
            const float speed = settings->force_ * rnd.Range(0.7f, 1.3f);
            body->SetVelocity((out + jitter).normalized() * speed);
            Vector3 spin;
            spin.x = rnd.Range(-6.0f, 6.0f);
            spin.y = rnd.Range(-6.0f, 6.0f);
            spin.z = rnd.Range(-6.0f, 6.0f);
            body->SetAngularVelocity(spin);
        }
    }

    auto* debris = world.AddComponent<FractureDebris>(*root);
    debris->lifetime = settings->lifetime_;
    debris->progress = std::move(progress);
    // Comes last because it calls progress with Started straight away, and by then the callback
    // and all the pieces must be in place.
    debris->Begin();
    return root;
}

void MeshFracture::Mend(GameObject& target) {
    auto* record = target.GetComponent<FractureRecord>();
    if (!record || !record->broken) return;
    // A Ref to a part destroyed since the break gives null, and that part is skipped.
    for (const Ref<Renderer>& r : record->renderers)
        if (Renderer* p = r.Get()) p->SetEnabled(true);
    for (const Ref<Collider>& c : record->colliders)
        if (Collider* p = c.Get()) p->SetEnabled(true);
    // The record stays for the next break.
    record->broken = false;
    // Left full, the lists would make a later Mend also enable parts from this break, even ones
    // switched off in between.
    record->renderers.clear();
    record->colliders.clear();
}

void MeshFracture::Fracture() {
    Break(gameObject());
}
void MeshFracture::Restore() {
    Mend(gameObject());
}

void MeshFracture::SetPieces(int v) {
    // The upper limit keeps the grid in Break to at most 4 cells a side. The throw comes before
    // the assignment, so a refused value leaves the old one standing.
    if (v < 1 || v > 64) throw FieldError("pieces must be between 1 and 64");
    pieces_ = v;
}
void MeshFracture::SetForce(float v) {
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    // SetLifetime does the same.
    if (!(v >= 0)) throw FieldError("force must be at least 0");
    force_ = v;
}
void MeshFracture::SetLifetime(float v) {
    if (!(v > 0)) throw FieldError("lifetime must be above 0");
    lifetime_ = v;
}
void MeshFracture::SetPieceLayer(int v) {
    if (v < 0 || v > 31) throw FieldError("pieceLayer must be a layer from 0 to 31");
    pieceLayer_ = v;
}

void MeshFracture::Reflect(TypeBuilder<MeshFracture>& t) {
    t.Property("pieces", &MeshFracture::pieces, &MeshFracture::SetPieces)
        .Property("force", &MeshFracture::force, &MeshFracture::SetForce)
        .Property("lifetime", &MeshFracture::lifetime, &MeshFracture::SetLifetime)
        .Property("pieceLayer", &MeshFracture::pieceLayer, &MeshFracture::SetPieceLayer)
        .Method("Fracture", &MeshFracture::Fracture)
        .Method("Restore", &MeshFracture::Restore);
}

// ---------------------------------------------------------------- the pieces

float FractureDebris::elapsed() const {
    // start_ is a double and the difference is narrowed last, so short times stay accurate late in
    // a long session.
    return static_cast<float>(time().time - start_);
}

void FractureDebris::Begin() {
    start_ = time().time;
    // Guard keeps an exception in the callback from breaking off the Break call that led here.
    if (progress) world().Guard(*this, "fracture progress", [&] { progress(0.0f, FractureState::Started); });
}

void FractureDebris::Update() {
    if (finished_) return;
    float t = elapsed();
    if (t < lifetime) {
        if (progress) world().Guard(*this, "fracture progress", [&] { progress(t, FractureState::Flying); });
        return;
    }
    // Set before the callback, so Finished is reported once even if Update runs again before the
    // object goes.
    finished_ = true;
    // Reports the lifetime itself, since the measured time usually overshoots: a lifetime of 3 may
    // end on a frame at 3.01.
    if (progress)
        world().Guard(*this, "fracture progress", [&] { progress(lifetime, FractureState::Finished); });
    world().Destroy(&gameObject());
}

}  // namespace ss
