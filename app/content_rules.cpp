/*
 * Checks the authored scenes for the wiring the game code relies on: object tags, child positions,
 * array lengths and names that must agree. Each rule walks a scene's object tree and appends a
 * problem for what it finds, mostly carrying on so that one run lists many faults. Facts that one
 * scene cannot settle alone, such as build positions, weapon names and level counts, are gathered
 * in a State shared between calls. When the last scene of the build has been visited, the final
 * checks compare those facts, so the scenes must come with the first build scene first and the
 * last one last.
 */
#include "app/content_rules.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/string_table_rule.h"
#include "app/ui_cover_rule.h"
#include "app/validate.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "framework/ai/ai_behaviour.h"
#include "framework/ai/ai_health.h"
#include "framework/ai/ai_hit_box.h"
#include "framework/fps/fps_camera.h"
#include "framework/fps/weapon.h"
#include "game/armoury/inventory_handler.h"
#include "game/armoury/inventory_manager.h"
#include "game/enemies/floating_text.h"
#include "game/enemies/floating_text_controller.h"
#include "game/frontend/level_selection_script.h"
#include "game/frontend/main_menu_manager.h"
#include "game/frontend/mm_sound_handler.h"
#include "game/level/enemy_generator.h"
#include "game/level/level_handler.h"
#include "game/level/level_placement_manager.h"
#include "game/level/mission_complete_handler.h"
#include "game/level/player_manager.h"
#include "game/objectives/bomb_adjuster.h"
#include "game/objectives/bomb_icon_holder_script.h"
#include "game/objectives/episode_one_manager_script.h"
#include "game/player/game_play_sound_handler.h"
#include "game/player/in_game_weapon_pickup_script.h"
#include "game/player/level_manager_script.h"
#include "game/player/swtiching_weapons_script.h"
#include "game/player/to_get_active_weapon_status.h"
#include "game/player/voice_over_handler.h"
#include "game/profile/consent_script.h"
#include "game/profile/gameplay_statistic.h"
#include "game/profile/start_next_scene.h"
#include "game/profile/user_stats_holder.h"
#include "game/profile/weapon_catalogue.h"

namespace ss {

namespace {

// Compared with the direct children of the LevelPlacementManager's object. The count found, not
// this number, is what the later checks of tables and level buttons use.
constexpr int kLevelsPerEnvironment = 60;
// The message in IsAgentTemplate spells this number out, so change both together.
constexpr int kHitBoxLayer = 25;

using Problems = std::vector<ValidationProblem>;

// Reports against one scene: the file is filled in by the validator.
struct Report {
    // A reference to the caller's list: a Report must not outlive it, and its const call operators
    // can still append through it.
    Problems& out;
    void operator()(const GameObject* where, std::string what) const {
        // A null object gives an empty path, which is how findings about the scene as a whole are
        // reported, such as a missing manager.
        out.push_back({"", where ? where->path() : std::string(), std::move(what)});
    }
    // Chosen when a component is passed by reference rather than an object by pointer. The type
    // name goes in front, since an object may carry several components.
    void operator()(const Component& where, std::string what) const {
        out.push_back({"", where.gameObject().path(), where.typeName() + ": " + std::move(what)});
    }
};

// Goes depth first, the parent before its children, and does not look at the active flag. That
// matters here: levels, the mission-complete screen and the pop-up template are required to be
// inactive and must still be checked.
void Visit(const GameObject& o, const std::function<void(const GameObject&)>& f) {
    f(o);
    for (const GameObject* c : o.children()) Visit(*c, f);
}

void VisitScene(const Scene& scene, const std::function<void(const GameObject&)>& f) {
    for (const GameObject* r : scene.roots()) Visit(*r, f);
}

// Components come in tree order, and an object with several of type T gives one entry for each.
// The pointers belong to the scene, so the list is good only while the scene's objects live.
template <class T>
std::vector<T*> All(const Scene& scene) {
    std::vector<T*> out;
    VisitScene(scene, [&](const GameObject& o) {
        for (T* c : o.GetComponents<T>()) out.push_back(c);
    });
    return out;
}

// The root itself is searched too, not just what hangs under it: a component on a level's own
// object counts as being in that level.
template <class T>
std::vector<T*> AllBelow(const GameObject& root) {
    std::vector<T*> out;
    Visit(root, [&](const GameObject& o) {
        for (T* c : o.GetComponents<T>()) out.push_back(c);
    });
    return out;
}

// Searches at every depth, unlike FindPlayer, which looks at the roots alone. A "Player" tag on a
// nested object is therefore found here but not there.
std::vector<const GameObject*> Tagged(const Scene& scene, const std::string& tag) {
    std::vector<const GameObject*> out;
    VisitScene(scene, [&](const GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
    });
    return out;
}

// Compares the scene's address, not its name, so an object of another scene with an equal name
// does not pass.
bool InScene(const GameObject* o, const Scene& scene) {
    return o && o->scene() == &scene;
}

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// ---------------------------------------------------------------------------- bindings and events

// A binding's receiver: what UiBinding::Invoke would call.
bool HasReceiver(const GameObject& target, const std::string& component, const std::string& method,
                 World& world) {
    // A null type means that any component may receive the call. The next line must therefore turn
    // away a name the registry does not know, or a misspelt component would pass as "any".
    const TypeInfo* wanted = component.empty() ? nullptr : world.registry().Find(component);
    if (!component.empty() && !wanted) return false;
    // IsA rather than equality lets a component derived from the named type answer as well. One
    // match is enough; the binding's argument plays no part.
    for (const Component* c : target.components())
        if ((!wanted || c->type().IsA(*wanted)) && c->type().FindMethod(method)) return true;
    return false;
}

void CheckBindings(World& world, const Scene& scene, const Component& control, const char* list,
                   const std::vector<UiBinding>& bindings, const Report& report) {
    // The index goes into the text so that one entry of a long list can be found: the second click
    // binding to Foo reads "onClick[1] Foo". The scene and receiver checks are independent, so one
    // binding can give two problems.
    for (size_t i = 0; i < bindings.size(); ++i) {
        const UiBinding& b = bindings[i];
        std::string where = std::string(list) + "[" + std::to_string(i) + "] " + b.method;
        const GameObject* target = b.target.Get();
        if (!target) {
            report(control, where + ": no target");
            // Both checks below dereference the target, so an unset one ends here.
            continue;
        }
        if (!InScene(target, scene))
            report(control, where + ": the target " + target->path() + " is not an object of this scene");
        if (!HasReceiver(*target, b.component, b.method, world))
            report(control, where + ": " + target->path() + " has no component with a method " + b.method);
    }
}

// Events are looked up on the components of the animated object itself, not on its parents or
// children, so a handler script must sit beside the Animator or Animation. A clip used by several
// states is checked once for each, and a missing receiver is then reported as often.
void CheckClipEvents(const GameObject& animated, const AnimationClip& clip, const std::string& owner,
                     const Report& report) {
    for (const ClipEvent& e : clip.events) {
        bool received = false;
        for (const Component* c : animated.components())
            received = received || c->type().FindMethod(e.function);
        if (!received)
            report(&animated, owner + ": clip " + Quote(clip.name) + " calls " + e.function +
                                  ", which no component of this object has");
    }
}

void BindingsRule(World& world, const Scene& scene, Problems& problems) {
    Report report{problems};
    for (Button* b : All<Button>(scene)) {
        CheckBindings(world, scene, *b, "onClick", b->onClick, report);
        CheckBindings(world, scene, *b, "onPress", b->onPress, report);
        CheckBindings(world, scene, *b, "onRelease", b->onRelease, report);
    }
    for (Toggle* t : All<Toggle>(scene))
        CheckBindings(world, scene, *t, "onValueChanged", t->onValueChanged, report);
    for (Slider* s : All<Slider>(scene))
        CheckBindings(world, scene, *s, "onValueChanged", s->onValueChanged, report);
    for (Animator* a : All<Animator>(scene)) {
        if (!a->controller) {
            report(*a, "no controller");
            // The loops below read the layers through the controller, so there is nothing more to
            // check without one.
            continue;
        }
        for (const AnimatorLayer& layer : a->controller->layers)
            for (const AnimatorState& s : layer.states)
                CheckClipEvents(a->gameObject(), *s.clip, "Animator", report);
    }
    // The single clip and the list are separate fields, and either may be empty. Empty entries are
    // skipped without a problem.
    for (Animation* a : All<Animation>(scene)) {
        if (a->clip) CheckClipEvents(a->gameObject(), *a->clip, "Animation", report);
        for (const auto& c : a->clips)
            if (c) CheckClipEvents(a->gameObject(), *c, "Animation", report);
    }
}

// ---------------------------------------------------------------------------- the player

struct PlayerWeapons {
    // Names of the objects that carry a Weapon, not names of weapon types. The loadout, the
    // switcher and the menu's buttons are all matched against these by exact spelling, so renaming
    // a weapon object means changing those too.
    std::set<std::string> names;
    // Null when no root has the tag; PlayerRule then has nothing to check.
    const GameObject* player = nullptr;
};

// Returns as much as could be found. With two players the count is reported and the first is still
// examined; with none the result is empty. If the camera is not the first child, the player is set
// but the names stay empty, and each weapon name checked later is reported as well.
PlayerWeapons FindPlayer(const Scene& scene, const Report& report) {
    PlayerWeapons pw;
    std::vector<const GameObject*> players;
    for (const GameObject* r : scene.roots())
        if (r->tag == "Player") players.push_back(r);
    if (players.size() != 1) {
        report(nullptr, "a level scene needs exactly one root object tagged \"Player\" (found " +
                            std::to_string(players.size()) + ")");
        if (players.empty()) return pw;
    }
    pw.player = players.front();
    const GameObject& player = *pw.player;
    // The emptiness test must come before front(), which has no meaning on an empty list.
    if (player.children().empty() || !player.children().front()->GetComponent<FpsCamera>()) {
        report(&player, "the player's first child must be its camera (FpsCamera)");
        return pw;
    }
    // Only the camera's subtree is searched, so a Weapon elsewhere under the player does not count
    // as one of its weapons.
    for (Weapon* w : AllBelow<Weapon>(*player.children().front())) pw.names.insert(w->gameObject().name);
    if (!player.GetComponent<PlayerManager>()) report(&player, "the player needs a PlayerManager");
    if (!player.GetComponent<ToGetActiveWeaponStatus>())
        report(&player, "the player needs a ToGetActiveWeaponStatus");
    // AutoplayStrafe::Clear leans on this layer too: without a WeaponHandler it leaves the
    // player's layer out of its sweep, and whatever else shares that layer would be left out with
    // it.
    if (player.layer == 0)
        report(&player, "the player must be on a layer of its own (not 0), so its shots miss it");
    return pw;
}

void CheckWeaponName(const PlayerWeapons& pw, const Component& who, const std::string& field,
                     const std::string& name, const Report& report) {
    if (!pw.names.count(name))
        report(who, field + " names " + Quote(name) + ", which is not a weapon object of the player");
}

void PlayerRule(const Scene& scene, const PlayerWeapons& pw, Problems& problems) {
    Report report{problems};
    // FindPlayer has already reported the missing player; the lines below need its object as the
    // place of their problems.
    if (!pw.player) return;
    for (const char* required : {weapon_names::GrenadeThrow, weapon_names::GatlingGun})
        if (!pw.names.count(required))
            report(pw.player, std::string("the player has no weapon object ") + Quote(required));
    auto switchers = All<SwtichingWeaponsScript>(scene);
    if (switchers.size() != 1) report(nullptr, "a level scene needs exactly one SwtichingWeaponsScript");
    // With several switchers each is checked in full, and with none the loop is empty and just the
    // count above is reported.
    for (SwtichingWeaponsScript* s : switchers) {
        // The length is tested first because the next branch indexes the array at kGatlingId. A
        // short array thus gives one problem about its size instead of a read past its end.
        if (s->weaponsID.size() < static_cast<size_t>(weapons::kEquippableCount))
            report(*s, "weaponsID needs the " + std::to_string(weapons::kEquippableCount) +
                           " entries of ids 0 to 7");
        else if (s->weaponsID[weapons::kGatlingId] != weapon_names::GatlingGun)
            report(*s, "weaponsID[7] must be " + Quote(weapon_names::GatlingGun));
        for (size_t i = 0; i < s->weaponsID.size(); ++i)
            CheckWeaponName(pw, *s, "weaponsID[" + std::to_string(i) + "]", s->weaponsID[i], report);
        for (size_t i = 0; i < s->weaponNameArray.size(); ++i)
            CheckWeaponName(pw, *s, "weaponNameArray[" + std::to_string(i) + "]", s->weaponNameArray[i],
                            report);
        if (s->weaponIconArray.size() < s->weaponsID.size())
            report(*s, "weaponIconArray needs an icon per weapon id");
        // Pickups are checked inside this loop because their ids index this switcher's
        // weaponNameArray. With 9 names, ids 0 to 8 pass and 9 is reported. The test for a
        // negative id comes before the cast, which would turn -1 into a huge number.
        for (InGameWeaponPickupScript* p : All<InGameWeaponPickupScript>(scene)) {
            if (p->weaponModels.size() < p->weaponOrgGameID.size())
                report(*p, "weaponModels needs at least as many entries as weaponOrgGameID");
            for (int id : p->weaponOrgGameID)
                if (id < 0 || static_cast<size_t>(id) >= s->weaponNameArray.size())
                    report(*p,
                           "weaponOrgGameID " + std::to_string(id) + " is not an index of weaponNameArray");
        }
    }
    // A fresh profile's loadout slots.
    for (const char* slot : {weapon_names::Pistol, weapon_names::Shotgun})
        if (!pw.names.count(slot))
            report(pw.player, std::string("the first-run loadout slot ") + Quote(slot) +
                                  " is not a weapon of the player");
}

// ---------------------------------------------------------------------------- HUD and managers

const GameObject* OneTagged(const Scene& scene, const std::string& tag, const Report& report) {
    // Returns the first match even when there are too many, so the caller can go on to check its
    // component. Null means none was found and that this has been reported, which is why the
    // callers stay silent on it.
    auto found = Tagged(scene, tag);
    if (found.size() != 1)
        report(nullptr, "a level scene needs exactly one object tagged " + Quote(tag) + " (found " +
                            std::to_string(found.size()) + ")");
    return found.empty() ? nullptr : found.front();
}

void HudRule(const Scene& scene, Problems& problems) {
    Report report{problems};
    if (const GameObject* c = OneTagged(scene, "MainCanvas", report); c && !c->GetComponent<Canvas>())
        report(c, "the object tagged \"MainCanvas\" must carry the HUD's Canvas");
    if (const GameObject* lm = OneTagged(scene, "LevelManager", report);
        lm && !lm->GetComponent<LevelManagerScript>())
        report(lm, "the object tagged \"LevelManager\" must carry the LevelManagerScript");
    if (const GameObject* sm = OneTagged(scene, "GP_SoundManager", report)) {
        auto* s = sm->GetComponent<GamePlaySoundHandler>();
        if (!s)
            report(sm, "the object tagged \"GP_SoundManager\" must carry the GamePlaySoundHandler");
        else if (s->BGSoundsEffect.size() < 3)
            report(*s, "BGSoundsEffect needs the music ids 0 to 2 (1 victory, 2 mission failed)");
    }
    if (const GameObject* bh = OneTagged(scene, "BombHolder", report);
        bh && !bh->GetComponent<BombIconHolderScript>())
        report(bh, "the object tagged \"BombHolder\" must carry the BombIconHolderScript");
    // Goes over the components wherever they sit, not only on the tagged object, so the fields are
    // checked even when the tag is missing or misplaced.
    for (LevelManagerScript* lm : All<LevelManagerScript>(scene)) {
        if (lm->OnOffSprites.size() < 2) report(*lm, "OnOffSprites needs the off and on pictures");
        if (lm->btnSensivity.size() != 3) report(*lm, "btnSensivity needs the three sensitivity buttons");
        if (lm->color.size() < 2) report(*lm, "color needs the unselected and selected colours");
        if (!lm->btnFire.Get()) report(*lm, "btnFire is not set");
        if (!lm->tutorialScreen.Get())
            report(*lm, "tutorialScreen is not set (the level-1 tutorial overlay)");
    }
    auto voices = All<VoiceOverHandler>(scene);
    if (voices.size() != 1) report(nullptr, "a level scene needs exactly one VoiceOverHandler");
    for (VoiceOverHandler* v : voices)
        if (v->voiceOvers.size() < 2)
            report(*v, "voiceOvers needs at least two clips (no voice-over repeats at once)");
    auto floats = All<FloatingTextController>(scene);
    if (floats.size() != 1) report(nullptr, "a level scene needs exactly one FloatingTextController");
    for (FloatingTextController* f : floats) {
        // Each of the three pointers is null when the one before it is. The first branch below
        // therefore covers both an unset template and one without FloatingText, and the second an
        // unset animator.
        const GameObject* tmpl = f->popupText.Get();
        const FloatingText* ft = tmpl ? tmpl->GetComponent<FloatingText>() : nullptr;
        const Animator* anim = ft ? ft->animator.Get() : nullptr;
        if (!ft) {
            report(*f, "popupText must be a template carrying FloatingText");
        } else if (!anim || !anim->controller) {
            report(*ft, "animator must be set and have a controller: the pop-up lives as long as its clip");
        } else {
            const AnimatorLayer& layer = anim->controller->layers.front();
            const AnimatorState& start = layer.states[static_cast<size_t>(layer.defaultState)];
            // Written as a negated comparison so that a length that is not a number fails along
            // with zero and negative ones. A clip of 0.8 seconds that plays once passes; the same
            // clip set to loop is reported.
            if (!(start.clip->length > 0) || start.clip->loop)
                report(*ft,
                       "the pop-up's state machine must start in its pop-up clip (a clip of some length that "
                       "does not loop); it starts in " +
                           Quote(start.name));
        }
        // Stands outside the chain above, so the template's active flag is checked even if its
        // components are wrong.
        if (tmpl && tmpl->activeSelf())
            report(tmpl, "the floating-text template must be inactive in the scene");
    }
    auto episodes = All<EpisodeOneManagerScript>(scene);
    if (episodes.size() != 1)
        report(nullptr,
               "a level scene needs exactly one EpisodeOneManagerScript (the weapon switch calls it)");
    for (EpisodeOneManagerScript* e : episodes)
        if (!e->crossHair.Get() || !e->crossHair.Get()->GetComponent<MeshRenderer>())
            report(*e, "crossHair must be an object drawn by a MeshRenderer");
}

// ---------------------------------------------------------------------------- levels

bool IsAgentTemplate(const GameObject& t, const Component& who, const std::string& field,
                     const Report& report) {
    // Failures are gathered rather than returned at the first one, so a broken template shows its
    // faults in one run.
    bool ok = true;
    if (!t.GetComponent<AiBehaviour>() || !t.GetComponent<AiHealth>()) {
        report(who, field + " " + t.name + " must carry AiBehaviour and AiHealth on its root");
        ok = false;
    }
    // The body is found by position, not by name: the second child of the first child. Reordering
    // the children of a template, or putting a new object in front, breaks this even though
    // nothing was removed.
    const Transform* model = t.transform().GetChild(0);
    const Transform* body = model ? model->GetChild(1) : nullptr;
    if (!body || !body->gameObject().GetComponent<SkinnedMeshRenderer>()) {
        report(who, field + " " + t.name + " needs a SkinnedMeshRenderer at child 0 / child 1");
        ok = false;
    }
    // One box of each tag anywhere in the template is enough. Objects without AiHitBox are passed
    // over first, so a "Head" tag on a plain bone does not count.
    bool head = false, hitBox = false;
    Visit(t, [&](const GameObject& o) {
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

struct LevelFacts {
    // Stays 0 when the scene has no LevelPlacementManager, which in CrossFinal can never exceed
    // the number of level buttons.
    int levels = 0;
};

LevelFacts LevelsRule(const Scene& scene, Problems& problems) {
    Report report{problems};
    LevelFacts facts;
    auto managers = All<LevelPlacementManager>(scene);
    if (managers.size() != 1) {
        report(nullptr, "a level scene needs exactly one LevelPlacementManager (found " +
                            std::to_string(managers.size()) + ")");
        // Only an empty list ends the rule. With several managers the first is checked, so the
        // count problem does not hide the rest.
        if (managers.empty()) return facts;
    }
    const LevelPlacementManager& lpm = *managers.front();
    const GameObject& root = lpm.gameObject();
    if (root.tag != "LevelPlacementManager")
        report(&root, "the LevelPlacementManager's object must carry its tag");
    // Each direct child counts as a level and its position is its index into the tables below. A
    // helper object placed among them would shift the levels after it against bombInLevel and
    // RewardedAmount.
    const auto& levels = root.children();
    facts.levels = static_cast<int>(levels.size());
    if (facts.levels != kLevelsPerEnvironment)
        report(&root, "an environment has " + std::to_string(kLevelsPerEnvironment) + " levels; found " +
                          std::to_string(facts.levels) + " level children");
    if (lpm.bombInLevel.size() < levels.size()) report(lpm, "bombInLevel needs an entry for every level");

    // The HUD's bomb table must say the same as the level manager's.
    auto icons = All<BombIconHolderScript>(scene);
    // The two tables are compared entry by entry up to the shorter one: with 60 and 58 entries,
    // indexes 0 to 57 are compared. A table too short for the levels has its own problem, so the
    // missing entries are not reported again.
    for (BombIconHolderScript* b : icons) {
        if (b->bombPlantationInLevel.size() < levels.size())
            report(*b, "bombPlantationInLevel needs an entry for every level");
        if (b->bombIcons.size() < 2) report(*b, "bombIcons needs the icons of the first and second bomb");
        for (size_t i = 0; i < std::min(b->bombPlantationInLevel.size(), lpm.bombInLevel.size()); ++i)
            if (b->bombPlantationInLevel[i] != lpm.bombInLevel[i])
                report(*b, "bombPlantationInLevel[" + std::to_string(i) + "] is " +
                               std::to_string(b->bombPlantationInLevel[i]) +
                               " but LevelPlacementManager.bombInLevel[" + std::to_string(i) + "] is " +
                               std::to_string(lpm.bombInLevel[i]));
    }

    // The screen may be unset or lack its handler; both leave mc null and give the same problem,
    // and the checks of its fields are then skipped.
    const GameObject* screen = lpm.missionCompleteScreenObject.Get();
    const MissionCompleteHandler* mc = screen ? screen->GetComponent<MissionCompleteHandler>() : nullptr;
    if (!mc) {
        report(lpm,
               "missionCompleteScreenObject must be the mission-complete screen with its "
               "MissionCompleteHandler");
    } else {
        // This length must match exactly, where the bomb tables may be longer than the number of
        // levels.
        if (mc->RewardedAmount.size() != levels.size())
            report(*mc, "RewardedAmount needs one entry per level: " + std::to_string(levels.size()) +
                            ", found " + std::to_string(mc->RewardedAmount.size()));
        if (mc->rewardLevels.size() != mc->rewardType.size())
            report(*mc, "rewardLevels and rewardType must have the same length");
        // These are indexes from 0, not the level numbers shown in messages: with 60 levels, 59 is
        // the last one accepted and 60 is reported.
        for (int l : mc->rewardLevels)
            if (l < 0 || l >= facts.levels)
                report(*mc, "rewardLevels holds " + std::to_string(l) + ", not a level index (0 to " +
                                std::to_string(facts.levels - 1) + ")");
        if (screen->activeSelf()) report(screen, "the mission-complete screen must be inactive in the scene");
        if (const Text* cash = mc->cashTM.Get(); !cash || cash->text != "0")
            report(*mc, "cashTM must be a label that starts at \"0\"");
    }

    if (lpm.goons.empty()) report(lpm, "goons needs at least one enemy template");
    // Unset entries are passed over; the filled ones are held to the agent rules, with the index
    // in the message to tell them apart.
    for (size_t i = 0; i < lpm.goons.size(); ++i)
        if (const GameObject* t = lpm.goons[i].Get())
            IsAgentTemplate(*t, lpm, "goons[" + std::to_string(i) + "]", report);
    if (lpm.goonBodyMaterials.empty()) report(lpm, "goonBodyMaterials needs at least one material");

    // Gathered over the levels and read after the loop, so that a boss template is asked for only
    // if some spawner uses one, and just once.
    bool bossSpawner = false;
    for (size_t i = 0; i < levels.size(); ++i) {
        const GameObject& level = *levels[i];
        // Levels are numbered from 1 in messages while table entries keep their index from 0: the
        // third level is "level 3" but its entry is bombInLevel[2].
        const std::string n = std::to_string(i + 1);
        if (level.activeSelf()) report(&level, "level " + n + " must be inactive in the scene");
        const LevelHandler* handler = level.GetComponent<LevelHandler>();
        if (!handler) {
            report(&level, "level " + n + " has no LevelHandler");
            // The rest of the checks are skipped for this level, so once the handler is added more
            // problems may appear for it.
            continue;
        }
        if (!handler->Player.Get() || handler->Player.Get()->tag != "Player")
            report(*handler, "Player must be the player's root object (tagged \"Player\")");
        if (!handler->playerPos.Get()) report(*handler, "playerPos (the level's start point) is not set");
        if (!level.GetComponent<NavMeshSurface>())
            report(&level, "level " + n + " needs a NavMeshSurface on its root");
        int spawnPoints = 0;
        for (const GameObject* group : level.children()) {
            // Groups are matched by exact name among the level's direct children; one nested
            // deeper is not seen. Several groups of that name add up to one count.
            if (group->name != LevelHandler::kSpawnGroupName) continue;
            for (const GameObject* point : group->children()) {
                const EnemyGenerator* g = point->GetComponent<EnemyGenerator>();
                if (!g) {
                    report(point, "a spawn point needs an EnemyGenerator");
                    // A point without a generator is not counted. If it is the only one, the level
                    // is also reported as having no spawn point.
                    continue;
                }
                if (!g->spawnPoint.Get()) report(*g, "spawnPoint is not set");
                bossSpawner = bossSpawner || g->isBoss;
                ++spawnPoints;
            }
        }
        if (spawnPoints == 0)
            report(&level, "level " + n + " has no spawn point under an \"EnemiesPos\" child");
        // Only spawned agents belong to the quota: an agent placed in the level would be counted too.
        for (AiHealth* h : AllBelow<AiHealth>(level))
            report(&h->gameObject(),
                   "an AI agent placed in level " + n +
                       " would lower remainingEnemy beyond the quota; spawn it or use a Soldier");
        // Sites are counted at any depth, the level's own object included.
        int sites = static_cast<int>(AllBelow<BombAdjuster>(level).size());
        // A level beyond the end of the table is read as having no bombs, which avoids a read past
        // the end. The short table has been reported above, and a site in such a level is then
        // reported as a mismatch too.
        int bombs = i < lpm.bombInLevel.size() ? lpm.bombInLevel[i] : 0;
        if (bombs < 0 || bombs > 2) report(lpm, "bombInLevel[" + std::to_string(i) + "] must be 0, 1 or 2");
        if (sites != bombs)
            report(&level, "level " + n + " has " + std::to_string(sites) +
                               " bomb site(s) but bombInLevel says " + std::to_string(bombs));
        for (BombAdjuster* site : AllBelow<BombAdjuster>(level)) {
            if (!site->bombTriggerObject.Get()) report(*site, "bombTriggerObject is not set");
            // Goes by the table's number, not by the sites found: with 2 in the table and one site
            // built, that site must still be set up for two bombs, besides the mismatch reported
            // above.
            if (bombs == 2 && (!site->isMultiBomb || !site->levelHandler.Get()))
                report(*site, "a site of a two-bomb level needs isMultiBomb and levelHandler");
        }
    }
    if (bossSpawner) {
        // The emptiness test guards front(), and the else branch relies on both tests when it
        // dereferences the template. Only the first entry is looked at.
        if (lpm.boss.empty() || !lpm.boss.front().Get())
            report(lpm, "a spawner has isBoss but boss has no template");
        else
            IsAgentTemplate(*lpm.boss.front().Get(), lpm, "boss[0]", report);
        if (lpm.bossBodyMaterials.empty()) report(lpm, "bossBodyMaterials needs at least one material");
    }
    return facts;
}

// ---------------------------------------------------------------------------- menu

struct MenuFacts {
    // False for a scene without a MainMenuManager. The caller then drops these facts, so that
    // other scenes do not overwrite those of the menu.
    bool present = false;
    int levelButtons = 0;
    std::vector<std::pair<std::string, std::string>> loadout;  // in-level name and button path, by weapon id
    std::vector<std::pair<std::string, std::string>> freeLoadout;  // the same for the weapons with no id
    // Not set by MenuRule: the caller fills it in from the scene, and CrossFinal uses it to say
    // where a menu problem lies.
    std::string file;
};

// Whether some button of the scene calls `method` with the int `arg`.
bool SomeButtonCalls(const Scene& scene, const std::string& method, int arg) {
    // Only the method name and the argument are compared; targets and receivers are the business
    // of BindingsRule. The type of the argument is tested before it is read, because std::get
    // throws when the variant holds something else.
    for (Button* b : All<Button>(scene))
        for (const UiBinding& u : b->onClick)
            if (u.method == method && std::holds_alternative<int>(u.arg) && std::get<int>(u.arg) == arg)
                return true;
    return false;
}

MenuFacts MenuRule(const Scene& scene, Problems& problems) {
    Report report{problems};
    MenuFacts facts;
    auto menus = All<MainMenuManager>(scene);
    // Runs on each scene, so a scene without a menu is no problem here. CrossFinal reports it if
    // the whole build turns out to have none.
    if (menus.empty()) return facts;
    facts.present = true;
    if (menus.size() != 1) report(nullptr, "the menu scene needs exactly one MainMenuManager");
    for (int env = 1; env <= 3; ++env)
        if (!SomeButtonCalls(scene, "OnEnvSelection", env))
            report(nullptr, "no button calls MainMenuManager.OnEnvSelection with " + std::to_string(env));
    auto selections = All<LevelSelectionScript>(scene);
    if (selections.size() != 1) report(nullptr, "the menu scene needs exactly one LevelSelectionScript");
    for (LevelSelectionScript* ls : selections) {
        // Counts the entries of the list, unset ones included. The click check below and the
        // comparison with the levels of each environment both use this number.
        facts.levelButtons = static_cast<int>(ls->btnLevels.size());
        if (ls->highLighter().size() != ls->btnLevels.size())
            report(*ls, "highLighter needs one mark per level button");
        if (ls->screens.size() != 4) report(*ls, "screens needs the four pages");
        for (size_t i = 0; i < ls->btnLevels.size(); ++i) {
            const GameObject* b = ls->btnLevels[i].Get();
            // An unset entry is skipped here but still counts in levelButtons, so a button calling
            // with its number is still asked for.
            if (!b) continue;
            // The number of children is tested before the second one is read; the order of these
            // conditions keeps the index in range.
            if (!b->GetComponent<Button>() || b->children().size() < 2 ||
                !b->children()[1]->GetComponent<Text>())
                report(b,
                       "a level button needs a Button, its lock icon at child 0 and its number label at "
                       "child 1");
        }
    }
    // The argument counts from 1, unlike the indexes into btnLevels: 60 buttons need calls with 1
    // to 60.
    for (int level = 1; level <= facts.levelButtons; ++level)
        if (!SomeButtonCalls(scene, "GetClickLevelID", level))
            report(nullptr, "no button calls MainMenuManager.GetClickLevelID with " + std::to_string(level));
    for (MMSoundHandler* s : All<MMSoundHandler>(scene)) {
        if (s->clickClip.size() < 5)
            report(*s, "clickClip needs the buy sound at 3 and the armoury sound at 4");
        if (s->clips.size() < 3) report(*s, "clips needs the menu, level-selection and third music");
    }
    for (InventoryHandler* inv : All<InventoryHandler>(scene)) {
        const size_t n = static_cast<size_t>(weapons::kCount);
        if (inv->weaponModels.size() != n) report(*inv, "weaponModels needs the 9 entries of ids 0 to 8");
        if (inv->weaponsAmount.size() != n) report(*inv, "weaponsAmount needs the 9 prices of ids 0 to 8");
        if (inv->weaponsLockIcon.size() != 5)
            report(*inv, "weaponsLockIcon needs the 5 lock icons of ids 3 to 7");
        // The sign needs its own test, because -500 % 500 is 0 and would pass as a multiple.
        for (size_t i = 0; i < inv->weaponsAmount.size(); ++i)
            if (inv->weaponsAmount[i] % 500 != 0 || inv->weaponsAmount[i] < 0)
                report(*inv, "weaponsAmount[" + std::to_string(i) + "] must be a multiple of 500");
        // Starts one past the first sold id, since each price is compared with the one before it.
        // The upper bound takes the shorter of the array and the id range, so a short array is not
        // read past its end. Equal prices are reported too: of 1000, 1500, 1500 the third fails.
        for (size_t i = weapons::kFirstSoldId + 1;
             i < std::min<size_t>(inv->weaponsAmount.size(), weapons::kGatlingId + 1); ++i)
            if (inv->weaponsAmount[i] <= inv->weaponsAmount[i - 1])
                report(*inv, "the prices of ids 3 to 7 must rise with the weapon's power (weaponsAmount[" +
                                 std::to_string(i) + "])");
        // Pointers, so the six arrays go through one loop without being copied. A new statistic
        // must be added here to be checked.
        const std::vector<float>* bars[] = {&inv->damage_,     &inv->accuracy_,    &inv->range_,
                                            &inv->rateOfFire_, &inv->magzineSize_, &inv->handling_};
        for (const auto* bar : bars) {
            if (bar->size() != n) report(*inv, "every statistic array needs the 9 entries of ids 0 to 8");
            // Both ends are allowed: 0 and 1 pass, 1.2 is reported. A wrong length does not stop
            // the values from being checked.
            for (float f : *bar)
                if (f < 0 || f > 1) report(*inv, "a statistic fraction lies outside 0 to 1");
        }
        if (inv->barsFiller.size() != 6 || inv->barHolder.size() != 6)
            report(*inv, "barsFiller and barHolder need the six statistic bars");
    }
    for (InventoryManager* im : All<InventoryManager>(scene)) {
        if (im->weaponButtons.size() != static_cast<size_t>(weapons::kEquippableCount))
            report(*im, "weaponButtons needs the buttons of weapon ids 0 to 7");
        for (const auto& ref : im->weaponButtons) {
            const GameObject* b = ref.Get();
            const Text* name = b && !b->children().empty()
                                   ? b->children().front()->GetComponentInChildren<Text>(true)
                                   : nullptr;
            // The button itself may be null here, when the entry is unset; the problem then
            // carries an empty path.
            if (!name)
                report(b, "a loadout button needs the label with the weapon's in-level name at child 0");
            else
                facts.loadout.emplace_back(name->text, b->path());
        }
        // Kept in a list of its own because these weapons have no id: CrossFinal can check their
        // names against the player's weapons, but not against weaponsID.
        for (const auto& ref : im->freeWeaponButtons) {
            const GameObject* b = ref.Get();
            const Text* name = b && !b->children().empty()
                                   ? b->children().front()->GetComponentInChildren<Text>(true)
                                   : nullptr;
            if (!name)
                report(b, "a loadout button needs the label with the weapon's in-level name at child 0");
            else
                facts.freeLoadout.emplace_back(name->text, b->path());
        }
    }
    return facts;
}

// ---------------------------------------------------------------------------- the boot chain

struct BootFacts {
    // Build positions, with -1 for a scene not met yet. The final checks must tell that value
    // apart from a real position, since two missing ones would compare equal.
    int consentAt = -1, consentNext = -1, splashAt = -1, statisticsAt = -1, menuAt = -1;
    bool recordInConsent = false;
};

void BootRule(World& world, const Scene& scene, BootFacts& boot, Problems& problems) {
    Report report{problems};
    const int index = world.sceneManager().BuildIndexOf(scene.name);
    for (ConsentScript* c : All<ConsentScript>(scene)) {
        boot.consentAt = index;
        boot.consentNext = c->nextSceneIndex;
        if (c->gameObject().children().empty()) report(*c, "the consent dialog must be the first child");
        // Looked for only beside a ConsentScript, in the same scene. The tag must be on a root
        // object: a nested record does not count.
        for (UserStatsHolder* u : All<UserStatsHolder>(scene))
            boot.recordInConsent = boot.recordInConsent ||
                                   (u->gameObject().tag == "MainDataHolder" && !u->gameObject().parent());
    }
    if (!All<StartNextScene>(scene).empty()) boot.splashAt = index;
    // Keeps the first position met, so a second GameplayStatistic in a later scene does not
    // replace an earlier one that satisfies the order.
    if (!All<GameplayStatistic>(scene).empty() && boot.statisticsAt < 0) boot.statisticsAt = index;
    if (scene.name == "MainMenu") boot.menuAt = index;
}

void BootFinal(const std::vector<std::string>& build, const BootFacts& boot, Problems& problems) {
    // These problems come after the walk through the scenes, so the file is named here and there
    // is no object path to give.
    auto fail = [&](const std::string& file, const std::string& what) {
        problems.push_back({file, "", what});
    };
    const std::string first = build.empty() ? "" : "scenes/" + build.front() + ".json";
    // Also catches -1, when no scene held a ConsentScript.
    if (boot.consentAt != 0) fail(first, "the first scene of the build must hold the ConsentScript");
    if (!boot.recordInConsent)
        fail(first,
             "the consent scene must hold the carry-over record (UserStatsHolder on a root tagged "
             "\"MainDataHolder\")");
    // The first test is needed because a consentNext of -1 would equal a splashAt of -1 and pass
    // with no splash scene at all.
    if (boot.splashAt < 0 || boot.consentNext != boot.splashAt)
        fail(first,
             "ConsentScript.nextSceneIndex must be the build position of the splash scene (StartNextScene)");
    if (boot.menuAt < 0) fail("build.json", "the build has no \"MainMenu\" scene");
    // The menu's own scene is accepted too: with the menu at 2, positions 1 and 2 pass and 3 is
    // reported. Without a menu there is no order to check, so only a missing GameplayStatistic
    // counts.
    if (boot.statisticsAt < 0 || (boot.menuAt >= 0 && boot.statisticsAt > boot.menuAt))
        fail(first,
             "GameplayStatistic must be in a scene loaded before \"MainMenu\", so first-run defaults exist");
    for (const char* scene : {"1_scifi1", "2_scifi2", "3_scifi3"})
        if (std::find(build.begin(), build.end(), scene) == build.end())
            fail("build.json", std::string("the build has no scene ") + Quote(scene));
}

// ---------------------------------------------------------------------------- across scenes

struct State {
    BootFacts boot;
    MenuFacts menu;
    // Keyed by file, so visiting a scene again replaces its entry instead of adding one.
    std::map<std::string, std::pair<std::set<std::string>, std::vector<std::string>>>
        envs;  // file -> weapon names, weaponsID
    std::map<std::string, int> envLevels;
};

void CrossFinal(const State& st, Problems& problems) {
    if (!st.menu.present) {
        problems.push_back({"scenes/MainMenu.json", "", "the menu scene has no MainMenuManager"});
        // Without a menu there are no buttons or names to compare, and going on would report each
        // environment that has levels.
        return;
    }
    // Only too few buttons are a problem: 60 buttons serve an environment of 50 levels, but one of
    // 61 is reported.
    for (const auto& [file, levels] : st.envLevels)
        if (levels > st.menu.levelButtons)
            problems.push_back({st.menu.file, "",
                                "the level selection offers " + std::to_string(st.menu.levelButtons) +
                                    " levels but " + file + " has " + std::to_string(levels)});
    for (const auto& [file, env] : st.envs) {
        const auto& [names, ids] = env;
        // The position in the loadout is taken as the weapon id. A name the player lacks is
        // reported first, and the id comparison is then skipped, so a button gives at most one
        // problem per environment. The bound on id leaves ids beyond a short weaponsID to the
        // check in PlayerRule.
        for (size_t id = 0; id < st.menu.loadout.size(); ++id) {
            const auto& [name, where] = st.menu.loadout[id];
            if (!names.count(name))
                problems.push_back({st.menu.file, where,
                                    "the loadout button names " + Quote(name) +
                                        ", which is not a weapon object of the player in " + file});
            else if (id < ids.size() && ids[id] != name)
                problems.push_back({st.menu.file, where,
                                    "the loadout button of weapon id " + std::to_string(id) + " names " +
                                        Quote(name) + " but " + file + " has " + Quote(ids[id]) +
                                        " in weaponsID"});
        }
        for (const auto& [name, where] : st.menu.freeLoadout)
            if (!names.count(name))
                problems.push_back({st.menu.file, where,
                                    "the loadout button names " + Quote(name) +
                                        ", which is not a weapon object of the player in " + file});
    }
}

}  // namespace

void AddGameContentRules(ContentValidator& validator) {
    // Held by a shared pointer that the rule captures, so it outlives this function and copies of
    // the rule keep working on the same State.
    auto state = std::make_shared<State>();
    validator.AddRule("bindings", BindingsRule);
    validator.AddRule("ui-cover", UiCoverRule);
    validator.AddRule("strings", StringTableRule);
    validator.AddRule("game", [state](World& world, const Scene& scene, Problems& problems) {
        const auto& build = world.sceneManager().buildScenes();
        // Without this reset, facts of an earlier run would remain, such as an environment since
        // removed or a consent scene since moved. It must come before BootRule, which records the
        // first scene's own facts.
        if (!build.empty() && scene.name == build.front()) *state = State{};  // a fresh run of the validator
        BootRule(world, scene, state->boot, problems);
        MenuFacts menu = MenuRule(scene, problems);
        if (menu.present) {
            menu.file = scene.file;
            state->menu = std::move(menu);
        }
        // Either mark makes it a level scene, so one that has lost its manager or its player is
        // still checked and the missing half reported. Scenes with neither, such as a plain menu,
        // skip these rules.
        if (!All<LevelPlacementManager>(scene).empty() || !Tagged(scene, "Player").empty()) {
            Report report{problems};
            PlayerWeapons pw = FindPlayer(scene, report);
            PlayerRule(scene, pw, problems);
            HudRule(scene, problems);
            LevelFacts levels = LevelsRule(scene, problems);
            std::vector<std::string> ids;
            // The rule asks for exactly one switcher, reported by PlayerRule otherwise; with none
            // the list stays empty and CrossFinal compares names alone.
            for (SwtichingWeaponsScript* s : All<SwtichingWeaponsScript>(scene)) ids = s->weaponsID;
            state->envs[scene.file] = {pw.names, ids};
            state->envLevels[scene.file] = levels.levels;
        }
        // Must stay after the recording above, because the last scene's facts take part in the
        // comparison. In a build of a single scene the reset and these checks happen in the same
        // call.
        if (!build.empty() && scene.name == build.back()) {
            BootFinal(build, state->boot, problems);
            CrossFinal(*state, problems);
        }
    });
}

}  // namespace ss
