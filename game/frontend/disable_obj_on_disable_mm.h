#pragma once
#include "engine/core/reflection.h"

namespace ss {

// Keeps another object shown exactly while this one is.
class DisableObjOnDisableMM : public Behaviour {
public:
    Ref<GameObject> obj;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<DisableObjOnDisableMM>& t);
};

}  // namespace ss
