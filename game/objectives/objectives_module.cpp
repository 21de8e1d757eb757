/*
 * Registers the mission-objective behaviours with a world's component registry, pairing each class
 * with a string name. The work is one straight pass over the registry the world hands out, with no
 * condition and no state kept here. Each class's header is included so that its full definition is
 * at hand where Register is instantiated for it.
 */
#include "game/objectives/objectives_module.h"

#include "engine/core/world.h"
#include "game/objectives/barrel_damage.h"
#include "game/objectives/barrel_explotion_handler_script.h"
#include "game/objectives/bomb_adjuster.h"
#include "game/objectives/bomb_icon_holder_script.h"
#include "game/objectives/bomb_trigger_script.h"
#include "game/objectives/boomb_script.h"
#include "game/objectives/destination_distance_calculator.h"
#include "game/objectives/door_opening_script.h"
#include "game/objectives/episode_one_manager_script.h"
#include "game/objectives/key_collection_script.h"
#include "game/objectives/level_one_manager.h"
#include "game/objectives/mission_object_model_controller.h"
#include "game/objectives/navigation_manager.h"
#include "game/objectives/objective_signpost.h"
#include "game/objectives/squad_member_setter.h"
#include "game/objectives/target_pass_detector.h"

namespace ss {

// Each name repeats its class's spelling exactly, odd ones such as Boomb_Script and
// BarrelExplotionHandlerScript included. The compiler does not tie the two, so renaming a class
// leaves its string as it was.
void InstallObjectives(World& world) {
    Registry& r = world.registry();
    r.Register<BombIconHolderScript>("BombIconHolderScript");
    r.Register<BombAdjuster>("BombAdjuster");
    r.Register<ObjectiveSignpost>("ObjectiveSignpost");
    r.Register<BombTriggerScript>("BombTriggerScript");
    r.Register<Boomb_Script>("Boomb_Script");
    r.Register<DoorOpeningScript>("DoorOpeningScript");
    r.Register<KeyCollectionScript>("KeyCollectionScript");
    r.Register<NavigationManager>("NavigationManager");
    r.Register<TargetPassDetector>("TargetPassDetector");
    r.Register<DestinationDistanceCalculator>("DestinationDistanceCalculator");
    r.Register<MissionObjectModelController>("MissionObjectModelController");
    r.Register<BarrelExplotionHandlerScript>("BarrelExplotionHandlerScript");
    r.Register<BarrelDamage>("BarrelDamage");
    r.Register<LevelOneManager>("LevelOneManager");
    r.Register<EpisodeOneManagerScript>("EpisodeOneManagerScript");
    r.Register<SquadMemberSetter>("SquadMemberSetter");
}

}  // namespace ss
