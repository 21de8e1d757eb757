#include "app/driver.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/core/json_input.h"
#include "engine/core/world.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/profile_store.h"

namespace ss {

namespace {

// Field values as the driver shows and takes them: objects and components as paths, assets as paths.
class DriverFieldContext : public FieldContext {
public:
    explicit DriverFieldContext(World& w) : world_(w) {}
    GameObject* ResolveObject(std::string_view path) override {
        GameObject* o = world_.Find(path);
        if (o) return o;
        if (!path.empty() && path.front() != '/' && path.front() != '.') {
            try {
                return world_.assets().LoadPrefab(path);
            } catch (const ContentError& e) {
                throw FieldError(e.what());
            }
        }
        throw FieldError("no object at " + std::string(path));
    }
    std::shared_ptr<Asset> LoadAsset(std::string_view path, std::type_index type) override {
        try {
            return world_.assets().Load(path, type);
        } catch (const ContentError& e) {
            throw FieldError(e.what());
        }
    }
    std::string PathOf(const GameObject& o) override { return o.path(); }

private:
    World& world_;
};

const Json& Require(const Json& c, const char* key) {
    auto it = c.find(key);
    if (it == c.end()) throw DriverError(std::string("missing \"") + key + "\"");
    return *it;
}

std::string RequireString(const Json& c, const char* key) {
    const Json& v = Require(c, key);
    if (!v.is_string()) throw DriverError(std::string("\"") + key + "\" must be a string");
    return v.get<std::string>();
}

double RequireNumber(const Json& c, const char* key) {
    const Json& v = Require(c, key);
    if (!v.is_number()) throw DriverError(std::string("\"") + key + "\" must be a number");
    return v.get<double>();
}

// Game seconds one wait or until may run, and frames one frames command may step: about an hour of
// play, so a typo of a few zeros is an error instead of a session that seems to hang.
constexpr double kMaxWaitSeconds = 3600;
constexpr double kMaxFrames = 216000;

double RequireSeconds(const Json& c, const char* key) {
    double s = RequireNumber(c, key);
    if (!(s >= 0 && s <= kMaxWaitSeconds))
        throw DriverError(std::string("\"") + key + "\" must be from 0 to 3600 seconds");
    return s;
}

// A JSON integer that fits an int, or nothing (a float, or a value past the 32-bit range).
std::optional<int> IntOf(const Json& j) {
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(j.get<uint64_t>());
    }
    if (j.is_number_integer()) {
        int64_t n = j.get<int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(n);
    }
    return std::nullopt;
}

// A JSON number that fits a float.
std::optional<float> FloatOf(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

Json Vec(Vector3 v) {
    return Json::array({v.x, v.y, v.z});
}

}  // namespace

MethodArg ArgFromJson(const Json& j, ArgKind kind, World& world) {
    if (j.is_null()) return {};
    switch (kind) {
        case ArgKind::None:
            return {};
        case ArgKind::Int:
            if (auto n = IntOf(j)) return *n;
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
            if constexpr (std::is_same_v<V, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<V, Ref<GameObject>>)
                return v ? Json(v->path()) : Json(nullptr);
            else
                return Json(v);
        },
        a);
}

Driver::Driver(World& world, double frameTime) : world_(world), frameTime_(frameTime) {
    AddOp("frames", [this](const Json& c) {
        double n = RequireNumber(c, "n");
        if (!(n >= 0 && n <= kMaxFrames) || n != std::floor(n))
            throw DriverError("\"n\" must be a whole number of frames from 0 to 216000");
        StepFrames(static_cast<int>(n));
        return Clocks();
    });
    AddOp("wait", [this](const Json& c) {
        double s = RequireSeconds(c, "seconds");
        double end = world_.time().unscaledTime + s;
        while (world_.time().unscaledTime + 1e-9 < end && !quit_) StepFrames(1);
        return Clocks();
    });
    AddOp("until", [this](const Json& c) {
        double timeout = RequireSeconds(c, "timeout");
        std::function<bool()> holds;
        if (c.contains("scene")) {
            std::string scene = RequireString(c, "scene");
            holds = [this, scene] { return world_.sceneManager().activeSceneName() == scene; };
        } else if (c.contains("active")) {
            if (!c["active"].is_boolean()) throw DriverError("\"active\" must be true or false");
            bool want = c["active"].get<bool>();
            holds = [this, c, want] {
                try {
                    return TargetObject(c).activeInHierarchy() == want;
                } catch (const DriverError&) {
                    return !want;  // gone, or no active object with the tag
                }
            };
        } else if (c.contains("field")) {
            Json want = Require(c, "equals");
            FieldOf(c);  // an unknown target or field is an error now, not a timeout
            holds = [this, c, want] {
                try {
                    return FieldOf(c) == want;
                } catch (const DriverError&) {
                    return false;
                }
            };
        } else {
            throw DriverError("\"until\" needs \"scene\", \"active\" or \"field\" with \"equals\"");
        }
        double start = world_.time().unscaledTime;
        while (!holds()) {
            if (world_.time().unscaledTime - start >= timeout - 1e-9) throw DriverError("timeout");
            if (quit_) throw DriverError("the session ended while waiting");
            StepFrames(1);
        }
        return Json{{"seconds", world_.time().unscaledTime - start}};
    });
    AddOp("scene", [this](const Json&) { return Json(world_.sceneManager().activeSceneName()); });
    AddOp("scenes", [this](const Json&) {
        Json out = Json::array();
        for (const auto& s : world_.scenes()) out.push_back(s->name);
        return out;
    });
    AddOp("object", [this](const Json& c) {
        GameObject& o = TargetObject(c);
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
    });
    AddOp("find", [this](const Json& c) {
        std::string type = c.contains("type") ? RequireString(c, "type") : "";
        std::string tag = c.contains("tag") ? RequireString(c, "tag") : "";
        std::string name = c.contains("name") ? RequireString(c, "name") : "";
        if (type.empty() && tag.empty()) throw DriverError("\"find\" needs \"type\" and/or \"tag\"");
        if (!type.empty() && !world_.registry().Find(type)) throw DriverError("unknown type " + type);
        Json out = Json::array();
        world_.ForEachObject(
            [&](GameObject& o) {
                if (!tag.empty() && o.tag != tag) return;
                if (!name.empty() && o.name != name) return;
                if (!type.empty() && !o.GetComponent(type)) return;
                out.push_back({{"path", o.path()}, {"active", o.activeSelf()}});
            },
            true);
        return out;
    });
    AddOp("get", [this](const Json& c) { return FieldOf(c); });
    AddOp("set", [this](const Json& c) {
        std::string field = RequireString(c, "field");
        const Json& value = Require(c, "value");
        if (Component* comp = FindComponent(c, false)) {
            const FieldInfo* f = comp->type().FindField(field);
            if (!f) throw DriverError("unknown field " + comp->typeName() + "." + field);
            DriverFieldContext ctx(world_);
            try {
                f->fromJson(*comp, value, ctx);
            } catch (const FieldError& e) {
                throw DriverError(comp->typeName() + "." + field + ": " + e.what());
            }
            return Json(nullptr);
        }
        GameObject& o = TargetObject(c);
        DriverFieldContext ctx(world_);
        try {
            if (field == "active") {
                if (!value.is_boolean()) throw FieldError("expected true or false");
                o.SetActive(value.get<bool>());
            } else if (field == "position") {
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
                throw DriverError("unknown field " + field +
                                  " of an object (active, position, name, tag, layer)");
            }
        } catch (const FieldError& e) {
            throw DriverError(field + ": " + e.what());
        }
        return Json(nullptr);
    });
    AddOp("call", [this](const Json& c) {
        Component& comp = TargetComponent(c);
        std::string method = RequireString(c, "method");
        const MethodInfo* m = comp.type().FindMethod(method);
        if (!m) throw DriverError("unknown method " + comp.typeName() + "." + method);
        MethodArg arg = c.contains("arg") ? ArgFromJson(c["arg"], m->arg, world_) : MethodArg{};
        if (m->arg != ArgKind::None && std::holds_alternative<std::monostate>(arg) &&
            m->arg != ArgKind::Object)
            throw DriverError(comp.typeName() + "." + method + " needs an \"arg\" of type " +
                              ArgKindName(m->arg));
        MethodArg result;
        world_.CallMethod(comp, method, arg, &result);
        return ArgToJson(result);
    });
    AddOp("message", [this](const Json& c) {
        GameObject& o = TargetObject(c);
        std::string name = RequireString(c, "name");
        MethodArg arg;
        if (c.contains("arg")) {
            const Json& a = c["arg"];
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
        o.SendMessage(name, arg, false);
        return Json(nullptr);
    });
    AddOp("pref", [this](const Json& c) {
        std::string key = RequireString(c, "key");
        ProfileStore& p = world_.prefs();
        if (p.HasInt(key)) return Json{{"type", "int"}, {"value", p.GetInt(key)}};
        if (p.HasString(key)) return Json{{"type", "string"}, {"value", p.GetString(key)}};
        return Json{{"type", "missing"}};
    });
    AddOp("prefs", [this](const Json&) {
        Json out = Json::array();
        for (const auto& e : world_.prefs().All()) {
            if (auto* i = std::get_if<int>(&e.value))
                out.push_back({{"key", e.key}, {"type", "int"}, {"value", *i}});
            else
                out.push_back(
                    {{"key", e.key}, {"type", "string"}, {"value", std::get<std::string>(e.value)}});
        }
        return out;
    });
    AddOp("setpref", [this](const Json& c) {
        std::string key = RequireString(c, "key");
        if (c.contains("int")) {
            if (!c["int"].is_number_integer()) throw DriverError("\"int\" must be an integer");
            auto n = IntOf(c["int"]);
            if (!n) throw DriverError("\"int\" must be a 32-bit integer (-2147483648 to 2147483647)");
            world_.prefs().SetInt(key, *n);
        } else if (c.contains("string")) {
            world_.prefs().SetString(key, RequireString(c, "string"));
        } else {
            throw DriverError("\"setpref\" needs \"int\" or \"string\"");
        }
        return Json(nullptr);
    });
    AddOp("log", [this](const Json& c) {
        const Log& log = world_.log();
        size_t since = 0;
        if (c.contains("since")) {
            if (!c["since"].is_number_unsigned()) throw DriverError("\"since\" must be a line index");
            since = c["since"].get<size_t>();
        }
        size_t first = log.historyStart();
        size_t end = first + log.history().size();
        Json lines = Json::array();
        for (size_t i = std::max(since, first); i < end; ++i) {
            const LogLine& l = log.history()[i - first];
            lines.push_back({{"level", LogLevelName(l.level)}, {"text", l.text}});
        }
        return Json{{"lines", lines}, {"next", end}};
    });
    AddOp("quit", [this](const Json&) {
        quit_ = true;
        return Json(nullptr);
    });
}

void Driver::AddOp(std::string name, Op op) {
    ops_[std::move(name)] = std::move(op);
}

void Driver::StepFrames(int n) {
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

Component* Driver::FindComponent(const Json& c, bool required) {
    if (!c.contains("type")) {
        if (required) throw DriverError("a component target needs \"type\"");
        return nullptr;
    }
    std::string type = RequireString(c, "type");
    if (!world_.registry().Find(type)) throw DriverError("unknown type " + type);
    if (c.contains("path") || c.contains("tag")) {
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
        auto it = ops_.find(op);
        if (it == ops_.end()) throw DriverError("unknown op " + op);
        struct Hook {
            const std::function<void(const Json&, bool)>& fn;
            const Json& command;
            ~Hook() {
                if (fn) fn(command, true);
            }
        } hook{commandHook_, command};
        if (commandHook_) commandHook_(command, false);
        return Json{{"ok", true}, {"value", it->second(command)}};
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
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        out << HandleLine(line) << '\n';
        out.flush();
    }
    return quit_;
}

}  // namespace ss
