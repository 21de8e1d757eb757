/*
 * Enters the armoury's four component classes in the world's registry.
 */
#include "game/armoury/armoury_module.h"

#include "engine/core/world.h"
#include "game/armoury/assign_weapon_handler_script.h"
#include "game/armoury/gunpannelhandler.h"
#include "game/armoury/inventory_handler.h"
#include "game/armoury/inventory_manager.h"

namespace ss {

void InstallArmoury(World& world) {
    Registry& r = world.registry();
    // Each string is given apart from the class, so renaming a class does not by itself change the
    // name it is registered under.
    r.Register<InventoryHandler>("InventoryHandler");
    r.Register<InventoryManager>("InventoryManager");
    r.Register<Gunpannelhandler>("Gunpannelhandler");
    r.Register<AssignWeaponHandlerScript>("AssignWeaponHandlerScript");
}

}  // namespace ss
