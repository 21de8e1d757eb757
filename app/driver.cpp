/*
 * Turns lines of JSON into operations on a World and writes one reply line for each line that is
 * not blank. Run feeds HandleLine, which parses the text and passes it to Handle; Handle looks the
 * op up by name, runs it and turns whatever it throws into an error reply. The ops call back into
 * the target and field lookups here, so path, tag and type mean the same in each. StepFrames and
 * Run share quit_: once it is set, no further frame is stepped and no further line is read.
 */
#include "app/driver.h"

#include "app/driver_args.h"
#include "app/driver_event_trail.h"
#include "app/driver_ops.h"
#include "engine/core/json_input.h"
#include "engine/core/world.h"

namespace ss {

MethodArg ArgFromJson(const Json& j, ArgKind kind, World& world) {
    // JSON null gives an empty argument for every kind. CallOp then decides whether the method can
    // do without one.
    if (j.is_null()) return {};
    switch (kind) {
        case ArgKind::None:
            return {};
        case ArgKind::Int:
            if (auto n = IntOf(j)) return *n;
            // IntOf has already failed, so an integer here is one that does not fit: 2147483648
            // gets the range error, while 1.5 falls through to the type error below.
            if (j.is_number_integer()) throw DriverError("argument out of the 32-bit integer range");
            if (j.is_boolean()) return j.get<bool>() ? 1 : 0;
            break;
        case ArgKind::Float:
            if (auto f = FloatOf(j)) return *f;
            if (j.is_number()) throw DriverError("argument out of range");
            break;
        case ArgKind::Bool:
            if (j.is_boolean()) return j.get<bool>();
            break;
        case ArgKind::String:
            if (j.is_string()) return j.get<std::string>();
            break;
        case ArgKind::Object:
            if (j.is_string()) {
                // Only objects in the world are found here; there is no prefab fallback as in
                // DriverFieldContext::ResolveObject.
                GameObject* o = world.Find(j.get<std::string>());
                if (!o) throw DriverError("no object at " + j.get<std::string>());
                return Ref<GameObject>(o);
            }
            break;
    }
    throw DriverError(std::string("argument must be ") +
                      (kind == ArgKind::Object ? "an object path" : ArgKindName(kind)) + ", got " +
                      JsonTypeName(j));
}

Json ArgToJson(const MethodArg& a) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            // An empty result and a null object reference both become JSON null, so a caller
            // cannot tell them apart.
            if constexpr (std::is_same_v<V, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<V, Ref<GameObject>>)
                return v ? Json(v->path()) : Json(nullptr);
            else
                return Json(v);
        },
        a);
}

Driver::Driver(World& world, double frameTime)
    : world_(world), frameTime_(frameTime), trail_(std::make_unique<EventTrail>()) {}

// Defined here because unique_ptr needs the complete EventTrail to delete it, and the header only
// declares that class.
Driver::~Driver() = default;

void Driver::StepFrames(int n) {
    // quit_ is tested before each frame, so the frame that ends the session still completes. With
    // n = 10 and a hook that returns false after the third frame, three frames are stepped.
    for (int i = 0; i < n && !quit_; ++i) {
        if (frameStep_)
            frameStep_(frameTime_);
        else
            world_.Step(frameTime_);
        if (afterFrame_ && !afterFrame_()) quit_ = true;
    }
}

Json Driver::Clocks() const {
    const Time& t = world_.time();
    return Json{{"frame", t.frameCount},
                {"time", t.time},
                {"unscaledTime", t.unscaledTime},
                {"timeScale", t.timeScale}};
}

// The first key present wins, in the order path, tag, type. A path that finds nothing is an error
// and does not fall back to the tag.
GameObject& Driver::TargetObject(const Json& c) {
    if (c.contains("path")) {
        std::string path = RequireString(c, "path");
        GameObject* o = world_.Find(path);
        if (!o) throw DriverError("no object at " + path);
        return *o;
    }
    if (c.contains("tag")) {
        std::string tag = RequireString(c, "tag");
        GameObject* o = world_.FindWithTag(tag);
        if (!o) throw DriverError("no active object tagged " + tag);
        return *o;
    }
    if (c.contains("type")) return TargetComponent(c).gameObject();
    throw DriverError("a target needs \"path\", \"tag\" or \"type\"");
}

// Returns null only when the command has no "type" and required is false. A type that is named but
// cannot be found throws, so callers may read null as "the target is the object itself".
Component* Driver::FindComponent(const Json& c, bool required) {
    if (!c.contains("type")) {
        if (required) throw DriverError("a component target needs \"type\"");
        return nullptr;
    }
    std::string type = RequireString(c, "type");
    if (!world_.registry().Find(type)) throw DriverError("unknown type " + type);
    if (c.contains("path") || c.contains("tag")) {
        // Without "type" the copy is resolved by path or tag alone, so TargetObject cannot call
        // back into this function.
        Json objectOnly = c;
        objectOnly.erase("type");
        GameObject& o = TargetObject(objectOnly);
        Component* comp = o.GetComponent(type);
        if (!comp) throw DriverError("no " + type + " on " + o.path());
        return comp;
    }
    Component* found = nullptr;
    world_.ForEachObject(
        [&](GameObject& o) {
            // The callback cannot stop the walk, so this test keeps the first match and skips the
            // lookup on later objects.
            if (!found) found = o.GetComponent(type);
        },
        true);
    if (!found) throw DriverError("no " + type + " in the loaded scenes");
    return found;
}

Component& Driver::TargetComponent(const Json& c) {
    return *FindComponent(c, true);
}

Json Driver::FieldOf(const Json& c) {
    std::string field = RequireString(c, "field");
    DriverFieldContext ctx(world_);
    if (Component* comp = FindComponent(c, false)) {
        const FieldInfo* f = comp->type().FindField(field);
        if (!f) throw DriverError("unknown field " + comp->typeName() + "." + field);
        return f->toJson(*comp, ctx);
    }
    GameObject& o = TargetObject(c);
    if (field == "active") return o.activeSelf();
    if (field == "position") return Vec(o.transform().position());
    if (field == "name") return o.name;
    if (field == "tag") return o.tag;
    if (field == "layer") return o.layer;
    throw DriverError("unknown field " + field + " of an object (active, position, name, tag, layer)");
}

Json Driver::Handle(const Json& command) {
    World::Scope scope(world_);
    try {
        if (!command.is_object()) throw DriverError("a command must be a JSON object");
        std::string op = RequireString(command, "op");
        const DriverOp* found = FindDriverOp(op);
        if (!found) throw DriverError("unknown op " + op);
        // The destructor makes the done call even when the op throws, so each start is matched by
        // an end. It runs after the reply value is built. Destructors are noexcept, so a hook that
        // throws while done is true terminates the process.
        struct Hook {
            const std::function<void(const Json&, bool)>& fn;
            const Json& command;
            ~Hook() {
                if (fn) fn(command, true);
            }
        } hook{commandHook_, command};
        if (commandHook_) commandHook_(command, false);
        return Json{{"ok", true}, {"value", found->run(*this, command)}};
    } catch (const DriverError& e) {
        return Json{{"ok", false}, {"error", e.what()}};
    } catch (const std::exception& e) {
        return Json{{"ok", false}, {"error", std::string("internal error: ") + e.what()}};
    } catch (...) {
        return Json{{"ok", false}, {"error", "internal error"}};
    }
}

std::string Driver::HandleLine(std::string_view line) {
    Json reply;
    try {
        reply = Handle(ParseJsonInput(line, {.comments = false, .maxDepth = kMaxDepth, .quoteText = true}));
    } catch (const JsonInputError& e) {
        reply = Json{{"ok", false}, {"error", std::string("malformed JSON: ") + e.what()}};
    }
    // The error of a line with bytes that are not UTF-8 may quote them.
    return DumpSafe(reply);
}

bool Driver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!quit_ && std::getline(in, line)) {
        // A blank line gets no reply. The \r in the set makes an empty line with a CRLF ending
        // count as blank too.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        out << HandleLine(line) << '\n';
        // A client that waits for each reply before sending its next command would stall if the
        // reply stayed in the buffer.
        out.flush();
    }
    return quit_;
}

}  // namespace ss
