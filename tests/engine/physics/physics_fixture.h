#pragma once
// A world with physics installed, one fixed step per frame, and a place for mesh files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "support/world_fixture.h"

namespace ss::test {

class PhysicsFixture : public WorldFixture {
protected:
    PhysicsFixture() {
        InstallPhysics(world());
        world().SetFixedDeltaTime(dt);
        world().assets().SetContentRoot(content.path());
    }
    Physics& physics() { return Physics::Of(world()); }
    // Loads a scene that is expected to fail; returns the error text.
    std::string FailedLoad(std::string_view json) {
        logs().Clear();
        Json doc = AssetDatabase::ParseJson(std::string(json), "Test");
        EXPECT_FALSE(world().sceneManager().LoadSceneNow("Test", doc));
        auto errors = logs().Errors();
        return errors.empty() ? std::string() : errors.back();
    }
    // A flat square of side 2 at y = 0 as a mesh file.
    void WriteQuadMesh(std::string_view path) {
        content.Write(path,
                      R"({"vertices": [[-1,0,-1],[1,0,-1],[1,0,1],[-1,0,1]], "triangles": [0,2,1, 0,3,2]})");
    }
    TempDir content;
};

}  // namespace ss::test
