/*
 * Wires physics into a world: component types go into its registry, a mesh loader into its assets
 * and a Physics built on it into its services.
 */
#include "engine/physics/physics_module.h"

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/mesh.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace ss {

void InstallPhysics(World& world) {
    Registry& r = world.registry();
    r.Register<Collider, Component>("Collider");
    r.Register<BoxCollider, Collider>("BoxCollider");
    r.Register<SphereCollider, Collider>("SphereCollider");
    r.Register<CapsuleCollider, Collider>("CapsuleCollider");
    r.Register<MeshCollider, Collider>("MeshCollider");
    // Being a Collider, it turns up among a body's child colliders, so Rigidbody::Rebuild skips it
    // explicitly.
    r.Register<CharacterController, Collider>("CharacterController");
    r.Register<Rigidbody, Component>("Rigidbody");
    world.assets().RegisterLoader<Mesh>(&Mesh::Load);
    // A Rigidbody enabled before this finds no service and stays unregistered until its next
    // OnEnable.
    world.AddService(std::make_unique<Physics>(world));
}

}  // namespace ss
