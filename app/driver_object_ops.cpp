// The driver's ops on scenes, objects and their fields: scene, scenes, object, find, get, set,
// call, message.
#include <string>

#include "app/driver.h"
#include "app/driver_args.h"
#include "app/driver_ops.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"

namespace ss {

Json SceneOp(Driver& d, const Json&) {
    return Json(d.world().sceneManager().activeSceneName());
}

Json ScenesOp(Driver& d, const Json&) {
    Json out = Json::array();
    for (const auto& s : d.world().scenes()) out.push_back(s->name);
    return out;
}

// Components are listed by the type names that "type" accepts in other commands. Children are
// listed by bare name, not by path.
Json ObjectOp(Driver& d, const Json& c) {
    GameObject& o = d.TargetObject(c);
    Json comps = Json::array(), kids = Json::array();
    for (Component* k : o.components()) comps.push_back(k->typeName());
    for (GameObject* ch : o.children()) kids.push_back(ch->name);
    return Json{{"name", o.name},
                {"path", o.path()},
                {"tag", o.tag},
                {"layer", o.layer},
                {"active", o.activeSelf()},
                {"activeInHierarchy", o.activeInHierarchy()},
                {"position", Vec(o.transform().position())},
                {"components", comps},
                {"children", kids}};
}

// All the filters given must match, and an absent one is skipped. "name" only narrows a search by
// type or tag and cannot stand alone.
Json FindOp(Driver& d, const Json& c) {
    World& world = d.world();
    std::string type = c.contains("type") ? RequireString(c, "type") : "";
    std::string tag = c.contains("tag") ? RequireString(c, "tag") : "";
    std::string name = c.contains("name") ? RequireString(c, "name") : "";
    if (type.empty() && tag.empty()) throw DriverError("\"find\" needs \"type\" and/or \"tag\"");
    // Tells a misspelled type from a known one that no object has: the first is an error, the
    // second gives an empty array.
    if (!type.empty() && !world.registry().Find(type)) throw DriverError("unknown type " + type);
    Json out = Json::array();
    world.ForEachObject(
        [&](GameObject& o) {
            if (!tag.empty() && o.tag != tag) return;
            if (!name.empty() && o.name != name) return;
            if (!type.empty() && !o.GetComponent(type)) return;
            out.push_back({{"path", o.path()}, {"active", o.activeSelf()}});
        },
        true);
    return out;
}

Json GetOp(Driver& d, const Json& c) {
    return d.FieldOf(c);
}

// Picks its target as FieldOf does: a component field when "type" is given, otherwise one of five
// object fields. The names handled here and in FieldOf must be kept in step, or a field could be
// set but not read back.
Json SetOp(Driver& d, const Json& c) {
    std::string field = RequireString(c, "field");
    // Require checks only that the key is present, so an explicit null reaches the field's own
    // conversion.
    const Json& value = Require(c, "value");
    DriverFieldContext ctx(d.world());
    if (Component* comp = d.FindComponent(c, false)) {
        const FieldInfo* f = comp->type().FindField(field);
        if (!f) throw DriverError("unknown field " + comp->typeName() + "." + field);
        try {
            f->fromJson(*comp, value, ctx);
        } catch (const FieldError& e) {
            throw DriverError(comp->typeName() + "." + field + ": " + e.what());
        }
        return Json(nullptr);
    }
    GameObject& o = d.TargetObject(c);
    try {
        if (field == "active") {
            if (!value.is_boolean()) throw FieldError("expected true or false");
            o.SetActive(value.get<bool>());
        } else if (field == "position") {
            // Parsed into a local and checked before it is applied, so a refused position leaves
            // the object where it was. The layer below is treated the same way.
            Vector3 v;
            FieldTraits<Vector3>::FromJson(v, value, ctx);
            if (!WithinWorld(v))
                throw FieldError("each coordinate must be within 1000000 (the world's size)");
            o.transform().SetPosition(v);
        } else if (field == "name") {
            FieldTraits<std::string>::FromJson(o.name, value, ctx);
        } else if (field == "tag") {
            FieldTraits<std::string>::FromJson(o.tag, value, ctx);
        } else if (field == "layer") {
            int layer = 0;
            FieldTraits<int>::FromJson(layer, value, ctx);
            if (layer < 0 || layer > 31) throw FieldError("a layer is 0 to 31");
            o.layer = layer;
        } else {
            // Thrown as DriverError so that it passes the FieldError handler below and does not
            // get the field name as a prefix.
            throw DriverError("unknown field " + field +
                              " of an object (active, position, name, tag, layer)");
        }
    } catch (const FieldError& e) {
        throw DriverError(field + ": " + e.what());
    }
    return Json(nullptr);
}

// Looks the method up by reflection, converts "arg" to the kind it declares, calls it and replies
// with its result.
Json CallOp(Driver& d, const Json& c) {
    Component& comp = d.TargetComponent(c);
    std::string method = RequireString(c, "method");
    const MethodInfo* m = comp.type().FindMethod(method);
    if (!m) throw DriverError("unknown method " + comp.typeName() + "." + method);
    MethodArg arg = c.contains("arg") ? ArgFromJson(c["arg"], m->arg, d.world()) : MethodArg{};
    // An empty argument here means that "arg" was absent or null. A method that takes an object
    // accepts this as no object, while one that takes an int, for example, is refused before the
    // call.
    if (m->arg != ArgKind::None && std::holds_alternative<std::monostate>(arg) && m->arg != ArgKind::Object)
        throw DriverError(comp.typeName() + "." + method + " needs an \"arg\" of type " +
                          ArgKindName(m->arg));
    // Starts empty, so a call that writes no result replies with null.
    MethodArg result;
    d.world().CallMethod(comp, method, arg, &result);
    return ArgToJson(result);
}

// A message has no declared argument kind, so the JSON value decides: 5 is sent as an int, 5.0 as
// a float, and null or no "arg" as an empty argument. "name" is the message here and plays no part
// in finding the object.
Json MessageOp(Driver& d, const Json& c) {
    GameObject& o = d.TargetObject(c);
    std::string name = RequireString(c, "name");
    MethodArg arg;
    if (c.contains("arg")) {
        const Json& a = c["arg"];
        // Integers must be tested first because is_number is true for them too. One that is too
        // large is an error and is not sent as a rounded float.
        if (a.is_number_integer()) {
            auto n = IntOf(a);
            if (!n) throw DriverError("\"arg\" out of the 32-bit integer range");
            arg = *n;
        } else if (a.is_number()) {
            auto f = FloatOf(a);
            if (!f) throw DriverError("\"arg\" out of range");
            arg = *f;
        } else if (a.is_boolean())
            arg = a.get<bool>();
        else if (a.is_string())
            arg = a.get<std::string>();
        else if (!a.is_null())
            throw DriverError("\"arg\" must be a number, boolean or string");
    }
    // The reply is null whether or not a component handled the message.
    o.SendMessage(name, arg, false);
    return Json(nullptr);
}

}  // namespace ss
