/*
 * Keeps one Detour crowd on the newest surface that has a mesh and moves the agents' transforms
 * with it. Surface changes go through RefreshActiveMesh, and a crowd is dropped before the mesh
 * under it is freed. A frame first takes in transforms moved from outside, then steps the crowd:
 * PrepareStep hands over each agent's settings, the crowd updates, and FinishStep copies path
 * state and position back. crowdIndex_ ties an agent to its place in the crowd, with -1 for none.
 * Files of shipped tiles are opened on first use and kept here.
 */
#include "engine/nav/navigation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene.h"

namespace ss {

namespace {

// A long frame (a stall) is walked in pieces so that agents do not cut corners.
constexpr double kMaxStep = 0.05;
// An agent this close to its stopping point has arrived.
constexpr float kArriveTolerance = 0.1f;
// Squared metres: a transform that moved less than this was not moved by anyone.
constexpr float kMovedEpsilonSq = 1e-8f;
constexpr int kCorners = DT_CROWDAGENT_MAX_CORNERS;

// Detour takes a point as three floats in a row, so y and z must follow x directly in memory. The
// pointer is good only as long as the vector.
const float* Ptr(const Vector3& v) {
    return &v.x;
}
Vector3 FromPtr(const float* p) {
    return {p[0], p[1], p[2]};
}

std::string Point(Vector3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buf;
}

// Clears the actual, the desired and the avoidance-adjusted velocity together: a value left in one
// of them could carry the agent on in the next crowd update.
void Halt(dtCrowdAgent& ag) {
    std::fill(std::begin(ag.vel), std::end(ag.vel), 0.0f);
    std::fill(std::begin(ag.dvel), std::end(ag.dvel), 0.0f);
    std::fill(std::begin(ag.nvel), std::end(ag.nvel), 0.0f);
}

// An agent without a target, at rest, that has never been given a speed (Detour sets its desired
// speed when it steers along a path): avoidance samples velocities within that speed, so every
// sample is zero and so is the answer, the same as the desired velocity it keeps without
// avoidance. About a third of the agents' steps in a level are such, and the sampling is the
// crowd's largest cost.
bool IdleAtRest(const dtCrowdAgent& ag) {
    auto zero = [](const float* v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; };
    return ag.targetState == DT_CROWDAGENT_TARGET_NONE && ag.desiredSpeed == 0 && zero(ag.vel) &&
           zero(ag.dvel);
}

}  // namespace

Navigation::Navigation(World& world) : world_(world), source_(ColliderGeometrySource()) {}

Navigation::~Navigation() = default;

// ---------------------------------------------------------------- queries

bool Navigation::SamplePosition(Vector3 point, float maxDistance, Vector3& out) const {
    return crowdMesh_ && crowdMesh_->SamplePosition(point, maxDistance, out);
}

// True only for a complete path. A partial one returns false with its corners and status filled
// in, and without a mesh the corners are emptied so that an earlier path does not stay in them.
bool Navigation::CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners,
                               NavPathStatus* status) const {
    NavPathStatus s = NavPathStatus::Invalid;
    if (crowdMesh_)
        s = crowdMesh_->CalculatePath(from, to, corners);
    else
        corners.clear();
    if (status) *status = s;
    return s == NavPathStatus::Complete;
}

// Searches from the newest back, as RefreshActiveMesh does, so both settle on the same surface.
NavMeshSurface* Navigation::activeSurface() const {
    for (auto it = surfaces_.rbegin(); it != surfaces_.rend(); ++it)
        if (it->mesh && it->surface) return it->surface.Get();
    return nullptr;
}

// ---------------------------------------------------------------- shipped tiles

std::string Navigation::TileFileFor(const std::string& sceneFile) {
    // Only files directly in scenes/ have a tile file: scenes/cave.json gives nav/cave.nav, while
    // scenes/old/cave.json has the parent scenes/old and gives an empty string.
    std::filesystem::path p(sceneFile);
    if (p.extension() != ".json" || p.parent_path() != "scenes") return {};
    return "nav/" + p.stem().string() + ".nav";
}

// The returned object refers to the file held in tileFiles_, so that entry must stay while a bake
// uses it.
std::unique_ptr<NavShippedTiles> Navigation::ShippedTilesFor(const NavMeshSurface& surface,
                                                             std::string* label) {
    const Scene* scene = surface.gameObject().scene();
    if (!scene || world_.assets().contentRoot().empty()) return nullptr;
    const std::string contentPath = TileFileFor(scene->file);
    if (contentPath.empty()) return nullptr;
    auto it = tileFiles_.find(contentPath);
    if (it == tileFiles_.end()) {
        std::unique_ptr<NavTileFile> file;
        try {
            if (world_.assets().Exists(contentPath))
                file = std::make_unique<NavTileFile>(world_.assets().Resolve(contentPath), contentPath);
        } catch (const std::exception& e) {
            world_.log().Error(std::string(e.what()) + "; its scene's navmeshes bake at level start instead");
        }
        // A missing or unusable file is kept as a null entry, so later surfaces of the scene
        // neither open it again nor log the error again.
        it = tileFiles_.emplace(contentPath, std::move(file)).first;
    }
    if (!it->second) return nullptr;
    // Set as soon as the file is usable, even when it turns out to hold no tiles for this surface
    // and the result is null.
    if (label) *label = contentPath;
    return it->second->ForSurface(surface.gameObject().path());
}

void Navigation::CountTiles(const std::vector<NavTileRecord>& tiles) {
    for (const NavTileRecord& t : tiles) {
        shippedTiles_ += t.from == NavTileRecord::From::Shipped;
        bakedTiles_ += t.from == NavTileRecord::From::Baked;
    }
}

// ---------------------------------------------------------------- surfaces

Navigation::SurfaceEntry* Navigation::EntryOf(const NavMeshSurface& surface) {
    for (SurfaceEntry& e : surfaces_)
        if (e.surface.Get() == &surface) return &e;
    return nullptr;
}

const NavMesh* Navigation::MeshOf(const NavMeshSurface& surface) const {
    for (const SurfaceEntry& e : surfaces_)
        if (e.surface.Get() == &surface) return e.mesh.get();
    return nullptr;
}

void Navigation::SurfaceEnabled(NavMeshSurface& surface) {
    SurfaceDisabled(surface);  // enabling again makes it the newest
    // The entry starts without a mesh, and the search for a mesh passes over it, so an older
    // surface can stay in use until SetSurfaceMesh is called.
    surfaces_.push_back({Ref<NavMeshSurface>(&surface), nullptr});
}

void Navigation::SurfaceDisabled(NavMeshSurface& surface) {
    auto it = std::find_if(surfaces_.begin(), surfaces_.end(),
                           [&](const SurfaceEntry& e) { return e.surface.Get() == &surface; });
    if (it == surfaces_.end()) return;
    // The crowd works on this mesh's Detour data, so it must go before erasing the entry frees the
    // mesh.
    if (it->mesh && it->mesh.get() == crowdMesh_) DropCrowd();
    surfaces_.erase(it);
    RefreshActiveMesh();
}

void Navigation::SetSurfaceMesh(NavMeshSurface& surface, std::unique_ptr<NavMesh> mesh) {
    SurfaceEntry* e = EntryOf(surface);
    if (!e) {
        surfaces_.push_back({Ref<NavMeshSurface>(&surface), nullptr});
        e = &surfaces_.back();
    }
    // Dropping the crowd also sets crowdMesh_ to null, which makes RefreshActiveMesh build a new
    // crowd even though the same surface stays the active one.
    if (e->mesh && e->mesh.get() == crowdMesh_) DropCrowd();
    e->mesh = std::move(mesh);
    RefreshActiveMesh();
}

void Navigation::RefreshActiveMesh() {
    // A surface that went without OnDisable (never expected) must not keep its mesh in use.
    for (auto it = surfaces_.begin(); it != surfaces_.end();) {
        if (it->surface) {
            ++it;
            continue;
        }
        if (it->mesh && it->mesh.get() == crowdMesh_) DropCrowd();
        it = surfaces_.erase(it);
    }
    const NavMesh* target = nullptr;
    // Stops at the newest entry with a mesh: with A and B baked and C, the newest, still without
    // one, B is chosen.
    for (auto it = surfaces_.rbegin(); it != surfaces_.rend() && !target; ++it) target = it->mesh.get();
    // With the mesh unchanged the crowd stays as it is, and the agents keep their paths and
    // velocities.
    if (target == crowdMesh_) return;
    if (crowd_) DropCrowd();
    if (target) BuildCrowd(*target);
}

// Takes every agent out of the crowd, but leaves them in agents_ for BuildCrowd to place again.
// Those already unplaced are skipped and so keep the resume_ they had from an earlier drop.
void Navigation::DropCrowd() {
    for (Ref<NavMeshAgent>& r : agents_) {
        NavMeshAgent* a = r.Get();
        if (!a || a->crowdIndex_ < 0) continue;
        // Walk on to the same place once the agent stands on the next mesh.
        bool resume = a->pathPending_ || a->hasPath_ || a->resume_;
        // This clears resume_ too, so the flag is worked out before and set again after.
        // destination_ is left alone, and TryPlace walks to it.
        ClearPathState(*a);
        a->resume_ = resume;
        a->crowdIndex_ = -1;
    }
    crowd_.reset();
    crowdMesh_ = nullptr;
}

void Navigation::BuildCrowd(const NavMesh& mesh) {
    // Rounds up to a power of two with at least one place free: 5 agents give 8, and 8 agents give
    // 16. The capacity never shrinks, so a size TryPlace has doubled to is kept.
    capacity_ = std::max(capacity_, static_cast<int>(std::bit_ceil(agents_.size() + 1)));
    crowd_.reset(dtAllocCrowd());
    if (!crowd_ || !crowd_->init(capacity_, kMaxAgentRadius, &mesh.detour())) {
        world_.log().Error("Navigation: could not set up a crowd of " + std::to_string(capacity_) +
                           " agents");
        crowd_.reset();
        return;
    }
    // Fewer velocity samples than Detour's default: dozens of enemies share a frame.
    dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    // Written back to slot 0, the one ParamsFor selects with obstacleAvoidanceType.
    crowd_->setObstacleAvoidanceParams(0, &avoid);
    // Must be set before the agents are placed, since TryPlace refuses without a mesh.
    crowdMesh_ = &mesh;
    for (Ref<NavMeshAgent>& r : agents_)
        if (NavMeshAgent* a = r.Get()) TryPlace(*a);
}

// ---------------------------------------------------------------- agents

dtCrowdAgentParams Navigation::ParamsFor(const NavMeshAgent& a) {
    dtCrowdAgentParams p;
    // Clears the fields not set below, such as the user data pointer.
    std::memset(&p, 0, sizeof p);
    p.radius = a.radius_;
    p.height = a.height_;
    p.maxAcceleration = a.acceleration_;
    p.maxSpeed = a.speed_;
    // The ranges grow with the agent: a radius of 0.5 looks for neighbours within 6 and shortens
    // its path within 15.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

// Adding an agent twice changes nothing. One that finds no place here is not reported yet;
// OnAnimate tries again and reports it.
void Navigation::AddAgent(NavMeshAgent& agent) {
    for (Ref<NavMeshAgent>& r : agents_)
        if (r.Get() == &agent) return;
    agents_.emplace_back(&agent);
    agent.crowdIndex_ = -1;
    agent.reportedUnplaced_ = false;
    ClearPathState(agent);
    if (crowd_) TryPlace(agent);
}

void Navigation::RemoveAgent(NavMeshAgent& agent) {
    Unplace(agent);
    ClearPathState(agent);
    agents_.erase(std::remove_if(agents_.begin(), agents_.end(),
                                 [&](const Ref<NavMeshAgent>& r) { return !r || r.Get() == &agent; }),
                  agents_.end());
}

// Forgets the path but not destination_ or the place in the crowd. Callers that want a flag to
// survive must set it after this call.
void Navigation::ClearPathState(NavMeshAgent& a) {
    a.pathPending_ = false;
    a.hasPath_ = false;
    a.arrived_ = false;
    a.resume_ = false;
    a.pathStatus_ = NavPathStatus::Invalid;
    a.velocity_ = Vector3::zero();
    a.remaining_ = 0;
    a.remainingExact_ = false;
    a.remainingKnown_ = false;
}

// Must follow each write Navigation makes to a placed agent's transform, or SyncTeleport takes
// that write for a move from outside.
void Navigation::RecordTransform(NavMeshAgent& a) {
    a.observedPosition_ = a.transform().position();
    a.observedStamp_ = a.transform().changeStamp();
}

// True when the agent is in the crowd afterwards, also when it was there already.
bool Navigation::TryPlace(NavMeshAgent& a) {
    if (!crowd_ || !crowdMesh_) return false;
    if (a.crowdIndex_ >= 0) return true;
    dtPolyRef ref;
    Vector3 onMesh;
    if (!crowdMesh_->FindNearest(a.transform().position(), NavMesh::kQueryExtents, ref, onMesh)) return false;
    dtCrowdAgentParams p = ParamsFor(a);
    int idx = crowd_->addAgent(Ptr(onMesh), &p);
    if (idx < 0) {
        // The pool is full: a crowd twice the size takes everyone again, this agent too.
        capacity_ *= 2;
        // DropCrowd sets crowdMesh_ to null, so the mesh is remembered first. BuildCrowd then
        // places all of agents_, this agent among them, and the result is read from its index.
        const NavMesh* mesh = crowdMesh_;
        DropCrowd();
        BuildCrowd(*mesh);
        return a.crowdIndex_ >= 0;
    }
    a.crowdIndex_ = idx;
    a.reportedUnplaced_ = false;
    // The transform is not moved onto the mesh here. FinishStep compares with this point, so an
    // agent standing slightly off the mesh stays where it is until the crowd moves it.
    a.meshPosition_ = onMesh;
    RecordTransform(a);
    // The old destination is looked up again because polygon references belong to one mesh. If
    // nothing walkable is near it on this mesh, the agent stays without a path.
    if (a.resume_) {
        a.resume_ = false;
        dtPolyRef targetRef;
        Vector3 target;
        if (crowdMesh_->FindNearest(a.destination_, NavMesh::kQueryExtents, targetRef, target) &&
            crowd_->requestMoveTarget(idx, targetRef, Ptr(target))) {
            a.destination_ = target;
            a.pathPending_ = true;
        }
    }
    return true;
}

void Navigation::Unplace(NavMeshAgent& a) {
    if (a.crowdIndex_ >= 0 && crowd_) crowd_->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
}

// Logs once until the agent is placed or added again, as OnAnimate calls this every frame for an
// unplaced agent.
void Navigation::ReportUnplaced(NavMeshAgent& a) {
    if (a.reportedUnplaced_) return;
    a.reportedUnplaced_ = true;
    if (!crowdMesh_)
        world_.log().Error("NavMeshAgent at " + a.path() +
                           ": no navmesh to walk on (no enabled surface has baked one)");
    else
        world_.log().Error("NavMeshAgent at " + a.path() + ": not on the navmesh: nothing walkable near " +
                           Point(a.transform().position()));
}

// Finds moves made from outside by the transform's stamp, then by distance: 1e-8 square metres is
// a tenth of a millimetre. A real move warps the agent and ends its path; where no mesh is near,
// it leaves the crowd.
void Navigation::SyncTeleport(NavMeshAgent& a) {
    if (a.crowdIndex_ < 0) return;
    Transform& t = a.transform();
    if (t.changeStamp() == a.observedStamp_) return;
    if ((t.position() - a.observedPosition_).sqrMagnitude() <= kMovedEpsilonSq) {
        // The recorded position is kept, so that many tiny moves add up and are noticed in the
        // end.
        a.observedStamp_ = t.changeStamp();  // turned or touched, not moved
        return;
    }
    if (!WarpAgent(a, t.position())) {
        Unplace(a);
        ClearPathState(a);
    }
}

bool Navigation::RequestDestination(NavMeshAgent& a, Vector3 target) {
    // A move from outside is taken in first; noticed a frame later, it would clear the path
    // requested here.
    SyncTeleport(a);
    if (a.crowdIndex_ < 0 && !TryPlace(a)) {
        ReportUnplaced(a);
        return false;
    }
    dtPolyRef ref;
    Vector3 onMesh;
    if (!crowdMesh_->FindNearest(target, NavMesh::kQueryExtents, ref, onMesh)) return false;
    if (!crowd_->requestMoveTarget(a.crowdIndex_, ref, Ptr(onMesh))) return false;
    // Cleared only once the crowd has accepted the target, so a failed request leaves the path the
    // agent was on.
    ClearPathState(a);
    a.destination_ = onMesh;
    a.pathPending_ = true;
    return true;
}

bool Navigation::WarpAgent(NavMeshAgent& a, Vector3 position) {
    if (!crowdMesh_) return false;
    dtPolyRef ref;
    Vector3 onMesh;
    // Looked up before anything changes, so that a failed warp leaves the agent where it was, with
    // its path.
    if (!crowdMesh_->FindNearest(position, NavMesh::kQueryExtents, ref, onMesh)) return false;
    Unplace(a);
    ClearPathState(a);
    // Must come before TryPlace, which finds the place from the transform and records it as seen.
    a.transform().SetPosition(onMesh);
    return TryPlace(a);
}

void Navigation::ResetAgentPath(NavMeshAgent& a) {
    if (a.crowdIndex_ >= 0 && crowd_) {
        crowd_->resetMoveTarget(a.crowdIndex_);
        Halt(*crowd_->getEditableAgent(a.crowdIndex_));
    }
    ClearPathState(a);
}

// While a path is pending this is the straight line to the destination, an estimate. After arrival
// it is the distance that was left then, and 0 for an agent without a place or a path.
float Navigation::RemainingDistance(const NavMeshAgent& a) const {
    if (a.crowdIndex_ < 0 || !crowd_) return 0;
    if (a.pathPending_) return Vector3::Distance(a.meshPosition_, a.destination_);
    if (!a.hasPath_) return a.arrived_ ? a.remaining_ : 0;
    if (a.remainingExact_) return a.remaining_;
    // The end lies beyond the corners the crowd looks at: walk the whole corridor.
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
    Vector3 from = FromPtr(ag->npos);
    crowdMesh_->StraightPath(from, FromPtr(ag->corridor.getTarget()), ag->corridor.getPath(),
                             ag->corridor.getPathCount(), scratchCorners_);
    return PathLength(from, scratchCorners_);
}

// Settings are rebuilt from the agent each step, so a changed speed or radius takes effect at the
// next one. A stopped agent keeps its target and corridor and can walk on when released.
void Navigation::PrepareStep(NavMeshAgent& a) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
    dtCrowdAgentParams p = ParamsFor(a);
    if (a.isStopped_) {
        p.maxSpeed = 0;
        Halt(*ag);
    } else if (a.autoBraking && a.remainingKnown_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        // Fast enough, no faster than what can still stop at the stopping point.
        float room = std::max(0.0f, a.remaining_ - a.stoppingDistance_);
        // Braking at a from speed v takes v * v / (2 * a). With 3 m left, a stopping distance of 2
        // and an acceleration of 8, the room is 1 and the limit sqrt(16) + 0.1 = 4.1. The 0.1
        // keeps the agent creeping when no room is left.
        p.maxSpeed = std::min(p.maxSpeed, std::sqrt(2.0f * a.acceleration_ * room) + 0.1f);
    }
    // The flag is off for this step alone, since ParamsFor sets it again next time.
    if (p.maxSpeed <= 0 || IdleAtRest(*ag))
        p.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    crowd_->updateAgentParameters(a.crowdIndex_, &p);
}

void Navigation::MeasureRemaining(NavMeshAgent& a) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
    float verts[kCorners * 3];
    unsigned char flags[kCorners];
    dtPolyRef polys[kCorners];
    int n =
        ag->corridor.findCorners(verts, flags, polys, kCorners, &crowdMesh_->query(), &crowdMesh_->filter());
    Vector3 at = FromPtr(ag->npos);
    float length = 0;
    for (int i = 0; i < n; ++i) {
        Vector3 c = FromPtr(&verts[i * 3]);
        length += Vector3::Distance(at, c);
        at = c;
    }
    a.remaining_ = length;
    // Exact when the last corner is the path's end, or when there are no corners left. Otherwise
    // the sum covers only the nearest kCorners corners, and RemainingDistance walks the whole
    // corridor.
    a.remainingExact_ = n == 0 || (flags[n - 1] & DT_STRAIGHTPATH_END);
    a.remainingKnown_ = true;
}

void Navigation::Arrive(NavMeshAgent& a) {
    crowd_->resetMoveTarget(a.crowdIndex_);
    Halt(*crowd_->getEditableAgent(a.crowdIndex_));
    a.hasPath_ = false;
    a.arrived_ = true;
    a.velocity_ = Vector3::zero();
    // A remainder from a stopping distance is kept: stopping at 2 with 2.05 left passes the test
    // in FinishStep, as 2.05 is under 2.1, and stays 2.05. Only a remainder within the tolerance
    // becomes 0.
    if (a.remaining_ <= kArriveTolerance) a.remaining_ = 0;
}

void Navigation::FinishStep(NavMeshAgent& a, float dt) {
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
    switch (ag->targetState) {
        case DT_CROWDAGENT_TARGET_VALID:
            if (a.pathPending_) {
                a.pathPending_ = false;
                a.hasPath_ = true;
            }
            a.pathStatus_ = ag->partial ? NavPathStatus::Partial : NavPathStatus::Complete;
            break;
        case DT_CROWDAGENT_TARGET_FAILED:
            a.pathPending_ = false;
            a.hasPath_ = false;
            a.pathStatus_ = NavPathStatus::Invalid;
            break;
        // In the other states, such as waiting for a path, the flags stay, so pathPending_ holds
        // until the target is valid or has failed.
        default:
            break;
    }
    const bool following = ag->targetState == DT_CROWDAGENT_TARGET_VALID ||
                           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    if (following)
        MeasureRemaining(a);
    else if (!a.arrived_)
        a.remainingKnown_ = false;
    a.velocity_ = a.isStopped_ ? Vector3::zero() : FromPtr(ag->vel);
    // An inexact length leaves out the path beyond the last corner seen, so arriving on it could
    // stop the agent too early.
    if (a.hasPath_ && !a.pathPending_ && a.remainingExact_ &&
        a.remaining_ <= a.stoppingDistance_ + kArriveTolerance)
        Arrive(a);

    Transform& t = a.transform();
    const Vector3 npos = FromPtr(ag->npos);
    const bool moved = (npos - a.meshPosition_).sqrMagnitude() > 0;
    Quaternion rotation = t.rotation();
    bool turned = false;
    Vector3 flat{a.velocity_.x, 0, a.velocity_.z};
    // Below 0.01 m/s the direction says little, so the agent keeps its heading. The height is left
    // out of the velocity so that slopes do not tilt it.
    if (a.updateRotation && flat.sqrMagnitude() > 1e-4f) {
        Quaternion next =
            Quaternion::RotateTowards(rotation, Quaternion::LookRotation(flat), a.angularSpeed_ * dt);
        turned = !(next == rotation);
        rotation = next;
    }
    if (!moved && !turned) return;
    t.SetPositionAndRotation(moved ? npos : t.position(), rotation);
    a.meshPosition_ = npos;
    RecordTransform(a);
}

void Navigation::OnAnimate(World&, double dt) {
    // Dead references go first, because the loops below use each one without a check.
    agents_.erase(
        std::remove_if(agents_.begin(), agents_.end(), [](const Ref<NavMeshAgent>& r) { return !r; }),
        agents_.end());
    for (Ref<NavMeshAgent>& r : agents_) {
        NavMeshAgent& a = *r;
        if (a.crowdIndex_ >= 0) SyncTeleport(a);
        if (a.crowdIndex_ < 0 && !TryPlace(a)) ReportUnplaced(a);
    }
    // With no time passed, agents are still placed and outside moves taken in, but nobody walks.
    if (!crowd_ || dt <= 0) return;
    // A frame of 0.12 s gives 2.4, so 3 steps of 0.04 s. The 1e-9 keeps a rounding error just
    // above a whole number from adding a step.
    const int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxStep - 1e-9)));
    const float h = static_cast<float>(dt / steps);
    for (int s = 0; s < steps; ++s) {
        // All agents are prepared before the update because the crowd moves them together. From
        // the second step on, braking uses what FinishStep measured in the step before.
        for (Ref<NavMeshAgent>& r : agents_)
            if (r->crowdIndex_ >= 0) PrepareStep(*r);
        crowd_->update(h, nullptr);
        for (Ref<NavMeshAgent>& r : agents_)
            if (r->crowdIndex_ >= 0) FinishStep(*r, h);
    }
}

}  // namespace ss
