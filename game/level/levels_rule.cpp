/*
 * Checks a level scene's content against what the level components expect, and reports problems
 * without stopping at the first. AddLevelsRule hooks LevelsRule into content validation, and
 * IsLevelScene decides which scenes it applies to. The first LevelPlacementManager is the
 * reference: its children are the levels, and its lists are compared with them, with the HUD's
 * bomb table and with the bomb sites found in each level. Enemy templates go through
 * IsAgentTemplate, the boss template only if some spawner asks for it.
 */
#include "game/level/levels_rule.h"

#include <algorithm>
#include <string>

#include "engine/nav/nav_mesh_surface.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/content_rule.h"
#include "engine/ui/text.h"
#include "framework/ai/ai_behaviour.h"
#include "framework/ai/ai_health.h"
#include "framework/ai/ai_hit_box.h"
#include "game/level/enemy_generator.h"
#include "game/level/level_handler.h"
#include "game/level/level_placement_manager.h"
#include "game/level/mission_complete_handler.h"
#include "game/objectives/bomb_adjuster.h"
#include "game/objectives/bomb_icon_holder_script.h"

namespace ss {

namespace {

constexpr int kLevelsPerEnvironment = 60;
// The report text below spells this number out as well, so change both together.
constexpr int kHitBoxLayer = 25;

// Runs through all its checks even after one fails, so a single pass lists what is wrong with the
// template. The field argument names the slot in the message, such as goons[0].
bool IsAgentTemplate(const GameObject& t, const Component& who, const std::string& field,
                     const RuleReport& report) {
    bool ok = true;
    if (!t.GetComponent<AiBehaviour>() || !t.GetComponent<AiHealth>()) {
        report(who, field + " " + t.name + " must carry AiBehaviour and AiHealth on its root");
        ok = false;
    }
    const Transform* model = t.transform().GetChild(0);
    // The body mesh is expected by position, not by name: the second child of the root's first
    // child. Reordering a template's children breaks this.
    const Transform* body = model ? model->GetChild(1) : nullptr;
    if (!body || !body->gameObject().GetComponent<SkinnedMeshRenderer>()) {
        report(who, field + " " + t.name + " needs a SkinnedMeshRenderer at child 0 / child 1");
        ok = false;
    }
    bool head = false, hitBox = false;
    VisitBelow(t, [&](const GameObject& o) {
        // Tags count only on objects that carry an AiHitBox; a plain object tagged "Head" does not
        // meet the need for a head.
        if (!o.GetComponent<AiHitBox>()) return;
        if (o.layer != kHitBoxLayer)
            report(who, field + " " + t.name + ": hit box " + o.name + " must be on layer 25");
        head = head || o.tag == "Head";
        hitBox = hitBox || o.tag == "HitBox";
    });
    if (!head || !hitBox) {
        report(who, field + " " + t.name + " needs hit boxes tagged \"HitBox\" and a head tagged \"Head\"");
        ok = false;
    }
    return ok;
}

void LevelsRule(World&, const Scene& scene, ValidationProblems& problems) {
    if (!IsLevelScene(scene)) return;
    RuleReport report{problems};
    auto managers = ComponentsIn<LevelPlacementManager>(scene);
    // With several managers the checks go on with the first one; with none there is nothing left
    // to compare against.
    if (managers.size() != 1) {
        report(nullptr, "a level scene needs exactly one LevelPlacementManager (found " +
                            std::to_string(managers.size()) + ")");
        if (managers.empty()) return;
    }
    const LevelPlacementManager& lpm = *managers.front();
    const GameObject& root = lpm.gameObject();
    if (root.tag != "LevelPlacementManager")
        report(&root, "the LevelPlacementManager's object must carry its tag");
    const auto& levels = root.children();
    const int levelCount = static_cast<int>(levels.size());
    // A wrong count is reported, but the checks below work with the children that are there.
    if (levelCount != kLevelsPerEnvironment)
        report(&root, "an environment has " + std::to_string(kLevelsPerEnvironment) + " levels; found " +
                          std::to_string(levelCount) + " level children");
    // LevelPlacementManager::Start plays only as many levels as both lists cover: 60 children with
    // 59 entries would leave level 60 out of reach.
    if (lpm.bombInLevel.size() < levels.size()) report(lpm, "bombInLevel needs an entry for every level");

    // The HUD's bomb table must say the same as the level manager's.
    auto icons = ComponentsIn<BombIconHolderScript>(scene);
    for (BombIconHolderScript* b : icons) {
        if (b->bombPlantationInLevel.size() < levels.size())
            report(*b, "bombPlantationInLevel needs an entry for every level");
        if (b->bombIcons.size() < 2) report(*b, "bombIcons needs the icons of the first and second bomb");
        // Compares only the entries both tables have; a table that is too short has its own report
        // above. The index in the message counts from 0, so entry 4 belongs to level 5.
        for (size_t i = 0; i < std::min(b->bombPlantationInLevel.size(), lpm.bombInLevel.size()); ++i)
            if (b->bombPlantationInLevel[i] != lpm.bombInLevel[i])
                report(*b, "bombPlantationInLevel[" + std::to_string(i) + "] is " +
                               std::to_string(b->bombPlantationInLevel[i]) +
                               " but LevelPlacementManager.bombInLevel[" + std::to_string(i) + "] is " +
                               std::to_string(lpm.bombInLevel[i]));
    }

    const GameObject* screen = lpm.missionCompleteScreenObject.Get();
    const MissionCompleteHandler* mc = screen ? screen->GetComponent<MissionCompleteHandler>() : nullptr;
    // An unset screen and a screen without the handler end in the same report, and the checks in
    // the other branch need the handler.
    if (!mc) {
        report(lpm,
               "missionCompleteScreenObject must be the mission-complete screen with its "
               "MissionCompleteHandler");
    } else {
        // Extra entries are reported too, unlike the bomb tables, which only have to be long
        // enough.
        if (mc->RewardedAmount.size() != levels.size())
            report(*mc, "RewardedAmount needs one entry per level: " + std::to_string(levels.size()) +
                            ", found " + std::to_string(mc->RewardedAmount.size()));
        if (mc->rewardLevels.size() != mc->rewardType.size())
            report(*mc, "rewardLevels and rewardType must have the same length");
        // These are indexes from 0, not level numbers: with 60 levels the valid range is 0 to 59.
        for (int l : mc->rewardLevels)
            if (l < 0 || l >= levelCount)
                report(*mc, "rewardLevels holds " + std::to_string(l) + ", not a level index (0 to " +
                                std::to_string(levelCount - 1) + ")");
        // ShowMissionCompleteScreen only switches the screen on, so one already active would be in
        // view from the start.
        if (screen->activeSelf()) report(screen, "the mission-complete screen must be inactive in the scene");
        if (const Text* cash = mc->cashTM.Get(); !cash || cash->text != "0")
            report(*mc, "cashTM must be a label that starts at \"0\"");
    }

    if (lpm.goons.empty()) report(lpm, "goons needs at least one enemy template");
    for (size_t i = 0; i < lpm.goons.size(); ++i)
        if (const GameObject* t = lpm.goons[i].Get())
            IsAgentTemplate(*t, lpm, "goons[" + std::to_string(i) + "]", report);
    if (lpm.goonBodyMaterials.empty()) report(lpm, "goonBodyMaterials needs at least one material");

    // Gathered over all levels and judged after the loop, since the boss lists are needed only if
    // at least one spawner has isBoss.
    bool bossSpawner = false;
    for (size_t i = 0; i < levels.size(); ++i) {
        const GameObject& level = *levels[i];
        // Messages use the level number from 1, while the lists are read with i.
        const std::string n = std::to_string(i + 1);
        // An active level would start its own LevelHandler beside the chosen level's, and both
        // would write the shared instance and the enemy counters.
        if (level.activeSelf()) report(&level, "level " + n + " must be inactive in the scene");
        const LevelHandler* handler = level.GetComponent<LevelHandler>();
        if (!handler) {
            report(&level, "level " + n + " has no LevelHandler");
            // Without a handler the rest of this level's checks are skipped, so fixing it can
            // bring up further reports.
            continue;
        }
        if (!handler->Player.Get() || handler->Player.Get()->tag != "Player")
            report(*handler, "Player must be the player's root object (tagged \"Player\")");
        if (!handler->playerPos.Get()) report(*handler, "playerPos (the level's start point) is not set");
        if (!level.GetComponent<NavMeshSurface>())
            report(&level, "level " + n + " needs a NavMeshSurface on its root");
        int spawnPoints = 0;
        for (const GameObject* group : level.children()) {
            // Uses the same name and the same direct-children search as
            // LevelHandler::FindSpawnerParent, so points the game would not find are not counted
            // here.
            if (group->name != LevelHandler::kSpawnGroupName) continue;
            for (const GameObject* point : group->children()) {
                const EnemyGenerator* g = point->GetComponent<EnemyGenerator>();
                if (!g) {
                    report(point, "a spawn point needs an EnemyGenerator");
                    continue;
                }
                if (!g->spawnPoint.Get()) report(*g, "spawnPoint is not set");
                bossSpawner = bossSpawner || g->isBoss;
                // Only points with a generator count, so a level whose points all lack one also
                // gets the report below.
                ++spawnPoints;
            }
        }
        if (spawnPoints == 0)
            report(&level, "level " + n + " has no spawn point under an \"EnemiesPos\" child");
        // Only spawned agents belong to the quota: an agent placed in the level would be counted too.
        for (AiHealth* h : ComponentsBelow<AiHealth>(level))
            report(&h->gameObject(),
                   "an AI agent placed in level " + n +
                       " would lower remainingEnemy beyond the quota; spawn it or use a Soldier");
        int sites = static_cast<int>(ComponentsBelow<BombAdjuster>(level).size());
        // A level beyond the end of bombInLevel counts as having 0 bombs, so any site in it is
        // reported as a mismatch.
        int bombs = i < lpm.bombInLevel.size() ? lpm.bombInLevel[i] : 0;
        if (bombs < 0 || bombs > 2) report(lpm, "bombInLevel[" + std::to_string(i) + "] must be 0, 1 or 2");
        // Sites and count must agree exactly: a level with one BombAdjuster and an entry of 2 is
        // reported.
        if (sites != bombs)
            report(&level, "level " + n + " has " + std::to_string(sites) +
                               " bomb site(s) but bombInLevel says " + std::to_string(bombs));
        for (BombAdjuster* site : ComponentsBelow<BombAdjuster>(level)) {
            if (!site->bombTriggerObject.Get()) report(*site, "bombTriggerObject is not set");
            // Asked only of two-bomb levels; a single site may leave both unset.
            if (bombs == 2 && (!site->isMultiBomb || !site->levelHandler.Get()))
                report(*site, "a site of a two-bomb level needs isMultiBomb and levelHandler");
        }
    }
    if (bossSpawner) {
        // Only the first boss entry is checked; further ones are not looked at.
        if (lpm.boss.empty() || !lpm.boss.front().Get())
            report(lpm, "a spawner has isBoss but boss has no template");
        else
            IsAgentTemplate(*lpm.boss.front().Get(), lpm, "boss[0]", report);
        if (lpm.bossBodyMaterials.empty()) report(lpm, "bossBodyMaterials needs at least one material");
    }
}

}  // namespace

// Either sign is enough. A scene with a tagged player but no manager therefore counts as a level
// scene, and LevelsRule reports the missing manager instead of passing over it.
bool IsLevelScene(const Scene& scene) {
    return !ComponentsIn<LevelPlacementManager>(scene).empty() || !TaggedIn(scene, "Player").empty();
}

// Counts the children really present under the first manager, not the number an environment should
// have; 0 when the scene has no manager.
int LevelCount(const Scene& scene) {
    auto managers = ComponentsIn<LevelPlacementManager>(scene);
    return managers.empty() ? 0 : static_cast<int>(managers.front()->gameObject().children().size());
}

void AddLevelsRule(World& world) {
    AddContentRule(world, "levels", LevelsRule);
}

}  // namespace ss
