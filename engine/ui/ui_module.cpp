/*
 * Makes a world ready for UI: it registers the component types under their content names, then the
 * sprite loader, the input and drawing service, and the cover rule.
 */
#include "engine/ui/ui_module.h"

#include "engine/core/world.h"
#include "engine/scene/assets.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/control_scheme.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_cover_rule.h"
#include "engine/ui/ui_system.h"

namespace ss {

void InstallUi(World& world) {
    Registry& r = world.registry();
    // Graphic and Selectable are registered before the types that name them as their base.
    r.Register<RectTransform, Component>("RectTransform");
    r.Register<Canvas>("Canvas");
    r.Register<Graphic>("Graphic");
    r.Register<Image, Graphic>("Image");
    r.Register<Text, Graphic>("Text");
    r.Register<Mask>("Mask");
    r.Register<ControlScheme>("ControlScheme");
    r.Register<Selectable>("Selectable");
    r.Register<Button, Selectable>("Button");
    r.Register<Toggle, Selectable>("Toggle");
    r.Register<Slider, Selectable>("Slider");

    RegisterSpriteLoader(world.assets());
    // A UiSystem that is already there is kept, along with its screen size, queued events and
    // pointers.
    if (!world.GetService<UiSystem>()) world.AddService(std::make_unique<UiSystem>(world));
    AddUiCoverRule(world);
}

}  // namespace ss
