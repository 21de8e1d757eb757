#include "game/level/health_bar_updater.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/level/level_links.h"

namespace ss {

void HealthBarUpdater::Reflect(TypeBuilder<HealthBarUpdater>& t) {
    t.Field("HeathBarText", &HealthBarUpdater::HeathBarText);
}

void HealthBarUpdater::Update() {
    Text* text = HeathBarText.Get();
    Image* bar = GetComponent<Image>();
    if (!text || !bar) return;
    // A text that is not a number (yet) leaves the bar as it was.
    if (auto value = ParseFloat(text->text)) bar->SetFillAmount(*value / 100.0f);
}

}  // namespace ss
