#include "game/frontend/disable_obj_on_disable_mm.h"

#include "game/frontend/menu_content.h"

namespace ss {

void DisableObjOnDisableMM::Reflect(TypeBuilder<DisableObjOnDisableMM>& t) {
    t.Field("obj", &DisableObjOnDisableMM::obj);
}

void DisableObjOnDisableMM::OnEnable() {
    menu::SetActive(*this, obj, true, "obj");
}

void DisableObjOnDisableMM::OnDisable() {
    // The scene going away takes the object with it; nothing to hide then.
    if (GameObject* o = obj.Get(); o && !o->destroyPending()) o->SetActive(false);
}

}  // namespace ss
