#pragma once
#include <string>
#include <string_view>

#include "engine/core/method_arg.h"
#include "engine/core/reflection.h"

namespace ss {

class World;

// One entry of a control's callback list: a reflected method on a target object, with a stored
// argument or (for toggles and sliders, with "dynamic") the control's new value. In content:
//   {"target": "/Path", "component": "LevelManagerScript", "method": "BtnPause", "arg": 3}
// "component" is optional (the first component that has the method); "arg" takes the JSON kind
// of the method's parameter (an object parameter takes a path); {"dynamic": true} passes the value.
// The method is looked up when the content is read, so a binding to a method the target does not
// have fails the load with the file, object and field.
struct UiBinding {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    MethodArg arg;
    bool dynamic = false;

    // The component that receives the call, or null.
    Component* Receiver() const;
    // Calls the method with the stored argument, or with `value` if the binding is dynamic.
    // Errors (target gone, no such method, a dynamic binding without a value) are logged with
    // `where`; returns whether the method ran.
    bool Invoke(World& world, const MethodArg* value, std::string_view where) const;
};

// Calls every binding of a list in order; `where` names the list ("/Canvas/Pause onClick").
void InvokeBindings(World& world, const std::vector<UiBinding>& list, const MethodArg* value,
                    std::string_view where);

template <>
struct FieldTraits<UiBinding> {
    static void FromJson(UiBinding& v, const Json& j, FieldContext& ctx);
    static Json ToJson(const UiBinding& v, FieldContext& ctx);
    static void Copy(UiBinding& dst, const UiBinding& src, CopyContext& ctx);
};

}  // namespace ss
