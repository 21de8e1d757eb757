/*
 * Checks a level scene's HUD content and reports each problem as text, so that broken content
 * shows up as a list instead of failing in play. AddHudRule registers HudRule under the name
 * "hud"; HudRule collects its findings through one RuleReport that writes into the caller's
 * problem list. Checks don't stop at the first problem: each block guards its own null pointers
 * and the next one still runs. Tagged objects are looked up through OneTagged, and managers are
 * gathered by component type.
 */
#include "game/hud/hud_rule.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/content_rule.h"
#include "engine/ui/canvas.h"
#include "game/enemies/floating_text.h"
#include "game/enemies/floating_text_controller.h"
#include "game/hud/weapon_bar_icons.h"
#include "game/level/levels_rule.h"
#include "game/objectives/bomb_icon_holder_script.h"
#include "game/objectives/episode_one_manager_script.h"
#include "game/player/game_play_sound_handler.h"
#include "game/player/level_manager_script.h"
#include "game/player/voice_over_handler.h"

namespace ss {

namespace {

// Reports any count other than one, yet still hands back the first object when there are several,
// so its parts get checked as well. Null means that none was found and that this has already been
// reported.
const GameObject* OneTagged(const Scene& scene, const std::string& tag, const RuleReport& report) {
    auto found = TaggedIn(scene, tag);
    if (found.size() != 1)
        report(nullptr, "a level scene needs exactly one object tagged " + Quoted(tag) + " (found " +
                            std::to_string(found.size()) + ")");
    return found.empty() ? nullptr : found.front();
}

void HudRule(World&, const Scene& scene, ValidationProblems& problems) {
    // Scenes that are not levels, such as ones without this HUD, pass with no checks at all.
    if (!IsLevelScene(scene)) return;
    RuleReport report{problems};
    // The test for c comes first, so a missing object gives the one report from OneTagged and not
    // a second about its component.
    if (const GameObject* c = OneTagged(scene, "MainCanvas", report); c && !c->GetComponent<Canvas>())
        report(c, "the object tagged \"MainCanvas\" must carry the HUD's Canvas");
    if (const GameObject* lm = OneTagged(scene, "LevelManager", report);
        lm && !lm->GetComponent<LevelManagerScript>())
        report(lm, "the object tagged \"LevelManager\" must carry the LevelManagerScript");
    // The handler's list is looked at only once the handler is known to be there. The ids are used
    // as indexes, so ids 0 to 2 need a size of at least 3.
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
    for (LevelManagerScript* lm : ComponentsIn<LevelManagerScript>(scene)) {
        if (lm->OnOffSprites.size() < 2) report(*lm, "OnOffSprites needs the off and on pictures");
        // The button count must match exactly, while the picture and colour lists around it may be
        // longer than the two entries they need.
        if (lm->btnSensivity.size() != 3) report(*lm, "btnSensivity needs the three sensitivity buttons");
        if (lm->color.size() < 2) report(*lm, "color needs the unselected and selected colours");
        if (!lm->btnFire.Get()) report(*lm, "btnFire is not set");
        if (!lm->tutorialScreen.Get())
            report(*lm, "tutorialScreen is not set (the level-1 tutorial overlay)");
    }
    // The count and the contents are checked apart: with two handlers the count is reported and
    // both are still examined, and with none the loop does nothing.
    auto voices = ComponentsIn<VoiceOverHandler>(scene);
    if (voices.size() != 1) report(nullptr, "a level scene needs exactly one VoiceOverHandler");
    for (VoiceOverHandler* v : voices)
        if (v->voiceOvers.size() < 2)
            report(*v, "voiceOvers needs at least two clips (no voice-over repeats at once)");
    auto floats = ComponentsIn<FloatingTextController>(scene);
    if (floats.size() != 1) report(nullptr, "a level scene needs exactly one FloatingTextController");
    for (FloatingTextController* f : floats) {
        // Each pointer is taken only if the one before it is set, so a gap anywhere ends as null.
        // The branches below then test from the outermost inwards and report only the first
        // missing link.
        const GameObject* tmpl = f->popupText.Get();
        const FloatingText* ft = tmpl ? tmpl->GetComponent<FloatingText>() : nullptr;
        const Animator* anim = ft ? ft->animator.Get() : nullptr;
        if (!ft) {
            report(*f, "popupText must be a template carrying FloatingText");
        } else if (!anim || !anim->controller) {
            report(*ft, "animator must be set and have a controller: the pop-up lives as long as its clip");
        } else {
            // Only the first layer's default state is examined, as that is the state the animator
            // starts in.
            const AnimatorLayer& layer = anim->controller->layers.front();
            const AnimatorState& start = layer.states[static_cast<size_t>(layer.defaultState)];
            // Writing the test as a negated "greater than" also turns down a length that is not a
            // number. A looping clip is refused because it has no end to set the pop-up's life by.
            if (!(start.clip->length > 0) || start.clip->loop)
                report(*ft,
                       "the pop-up's state machine must start in its pop-up clip (a clip of some length that "
                       "does not loop); it starts in " +
                           Quoted(start.name));
        }
        // This stands outside the chain above, so an active template is reported even when its
        // other parts are wrong too.
        if (tmpl && tmpl->activeSelf())
            report(tmpl, "the floating-text template must be inactive in the scene");
    }
    auto episodes = ComponentsIn<EpisodeOneManagerScript>(scene);
    if (episodes.size() != 1)
        report(nullptr,
               "a level scene needs exactly one EpisodeOneManagerScript (the weapon switch calls it)");
    for (EpisodeOneManagerScript* e : episodes)
        if (!e->crossHair.Get() || !e->crossHair.Get()->GetComponent<MeshRenderer>())
            report(*e, "crossHair must be an object drawn by a MeshRenderer");
    // No count is asked for here: a level without a WeaponBarIcons passes.
    for (WeaponBarIcons* bar : ComponentsIn<WeaponBarIcons>(scene)) {
        if (!bar->icon.Get()) report(*bar, "icon is not set (the weapon bar's picture)");
        // The two lists are matched by index, so with 5 weapons and 4 pictures the weapon at index
        // 4 would have none.
        if (bar->pictures.size() != bar->weapons.size())
            report(*bar, "pictures needs one picture for each of the " + std::to_string(bar->weapons.size()) +
                             " weapons (it has " + std::to_string(bar->pictures.size()) + ")");
    }
}

}  // namespace

void AddHudRule(World& world) {
    AddContentRule(world, "hud", HudRule);
}

}  // namespace ss
