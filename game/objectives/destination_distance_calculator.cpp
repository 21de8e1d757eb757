/*
 * Writes the distance between two points to a label each frame and plays four door-sequence sounds
 * on request. Start reports missing references once so that Update can test them silently. The cue
 * methods are independent of the label and all go through PlayCue, which plays them on one shared
 * audio source.
 */
#include "game/objectives/destination_distance_calculator.h"

#include "engine/audio/audio_source.h"
#include "engine/ui/text.h"
#include "game/objectives/objective_links.h"

namespace ss {

void DestinationDistanceCalculator::Reflect(TypeBuilder<DestinationDistanceCalculator>& t) {
    t.Field("startPoint", &DestinationDistanceCalculator::startPoint)
        .Field("endPoint", &DestinationDistanceCalculator::endPoint)
        .Field("dis", &DestinationDistanceCalculator::dis)
        .Field("source", &DestinationDistanceCalculator::source)
        .Field("enterSoundEffect", &DestinationDistanceCalculator::enterSoundEffect)
        .Field("doorOpenSound", &DestinationDistanceCalculator::doorOpenSound)
        .Field("doorClip", &DestinationDistanceCalculator::doorClip)
        .Field("doorOpenBG", &DestinationDistanceCalculator::doorOpenBG)
        .Method("PlayenterSoundEffect", &DestinationDistanceCalculator::PlayenterSoundEffect)
        .Method("DoorOpenSound", &DestinationDistanceCalculator::DoorOpenSound)
        .Method("doorOpenClip", &DestinationDistanceCalculator::doorOpenClip)
        .Method("doorBG", &DestinationDistanceCalculator::doorBG);
}

void DestinationDistanceCalculator::Awake() {
    // If several of these exist, the last one to wake is the one that instance names.
    instance = this;
}

void DestinationDistanceCalculator::Start() {
    // The results are dropped: these calls are made only for their report of an unset reference.
    Required(*this, startPoint, "startPoint");
    Required(*this, endPoint, "endPoint");
    Required(*this, dis, "dis");
}

// Measures in a straight line, so points 2.4 apart read "2 m"; with any of the three references
// missing the text stays as it is.
void DestinationDistanceCalculator::Update() {
    // Missing points were reported at start.
    if (startPoint && endPoint && dis)
        dis->text = objectives::MetresLabel(Vector3::Distance(startPoint->position(), endPoint->position()));
}

void DestinationDistanceCalculator::PlayCue(const AssetRef<AudioClip>& clip) {
    // The source is checked on each call and not in Start, so a missing one is reported when a cue
    // is asked for.
    if (AudioSource* s = Required(*this, source, "source")) s->PlayOneShot(clip);
}

void DestinationDistanceCalculator::PlayenterSoundEffect() {
    PlayCue(enterSoundEffect);
}
void DestinationDistanceCalculator::DoorOpenSound() {
    PlayCue(doorOpenSound);
}
void DestinationDistanceCalculator::doorOpenClip() {
    PlayCue(doorClip);
}
void DestinationDistanceCalculator::doorBG() {
    PlayCue(doorOpenBG);
}

}  // namespace ss
