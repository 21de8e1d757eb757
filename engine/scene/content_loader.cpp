/*
 * Builds scenes and prefabs from JSON in two steps: Build walks the document and creates objects
 * and components, then SetFields fills in the component fields and validates them. Work happens in
 * a staging scene, which is discarded if anything throws, so callers get a finished result or an
 * exception. LoadScene keeps one built copy of a scene file as a template in the AssetDatabase and
 * returns copies of it. Prefabs named inside a file go through AssetDatabase::LoadPrefab, which
 * comes back to BuildPrefab here.
 */
#include "engine/scene/content_loader.h"

#include "engine/core/world.h"
#include "engine/scene/assets.h"

namespace ss {

namespace {

const char* const kOutsideWorld = "each coordinate must be within 1000000 (the world's size)";

// Builds one file's objects: structure first, then every field once all objects exist, so a
// reference may point anywhere in the file.
class Builder : public FieldContext {
public:
    Builder(World& world, Scene& scene, std::string file)
        : world_(world), scene_(scene), file_(std::move(file)) {}

    // Creates one object and, through Apply, everything below it. The parentPath serves only error
    // messages: a root gets "" and so becomes "/Name". Component fields are merely queued, so
    // SetFields has to follow once the last object is built.
    GameObject* Build(const Json& j, GameObject* parent, const std::string& parentPath) {
        if (!j.is_object())
            Fail(parentPath, "an object must be a JSON object, got " + std::string(JsonTypeName(j)));
        GameObject* obj;
        std::string name = "GameObject";
        if (auto it = j.find("name"); it != j.end()) {
            // The object has no usable name yet, so "?" stands for it in the message.
            if (!it->is_string()) Fail(parentPath + "/?", "name: expected a string");
            name = it->get<std::string>();
        }
        std::string path = parentPath + "/" + name;
        if (auto it = j.find("prefab"); it != j.end()) {
            if (!it->is_string()) Fail(path, "prefab: expected a content path");
            GameObject* tmpl;
            try {
                tmpl = world_.assets().LoadPrefab(it->get<std::string>());
            } catch (const ContentError& e) {
                // Fail does not return, which is why tmpl is set whenever the code below is
                // reached.
                Fail(path, std::string("prefab: ") + e.what());
            }
            obj = world_.InstantiateIn(scene_, *tmpl, parent);
            // Without a name of its own the instance keeps the one it was created with, and later
            // messages must show that name instead of the default.
            if (!j.contains("name")) path = parentPath + "/" + obj->name;
            // The instance's own keys come before the overrides. Fields are set in queue order, so
            // when both give the same field of the same component, the override wins. Children
            // added here exist already when the override paths are looked up.
            Apply(*obj, j, path, true);
            if (auto ov = j.find("overrides"); ov != j.end()) {
                if (!ov->is_object()) Fail(path, "overrides: expected an object of paths");
                for (auto& [sub, keys] : ov->items()) {
                    // Both "" and "." mean the instance's root; other paths are searched below it.
                    Transform* t = sub.empty() || sub == "." ? &obj->transform() : obj->transform().Find(sub);
                    if (!t) Fail(path, "overrides: no object \"" + sub + "\" in the prefab");
                    // Apply knows these two keys but does nothing with them, so without this test
                    // they would be accepted and silently ignored.
                    if (keys.contains("prefab") || keys.contains("overrides"))
                        Fail(path + "/" + sub, "an override cannot hold prefab or overrides");
                    Apply(t->gameObject(), keys, path + "/" + sub, true);
                }
            }
        } else {
            obj = world_.CreateGameObjectIn(scene_, name, parent);
            Apply(*obj, j, path, false);
        }
        return obj;
    }

    // Call once, after the last Build and while the JSON document is still alive. All fields are
    // set before the first Validate, so a component is never judged half filled. A component
    // queued twice, by an instance and by an override, is validated twice, both times with its
    // final values.
    void SetFields() {
        for (const Pending& p : pending_) {
            // Relative references in the fields below start from this object.
            current_ = p.object;
            for (auto& [key, value] : p.fields->items()) {
                // Already used by Apply to choose the component; it is not a field.
                if (key == "type") continue;
                const FieldInfo* f = p.component->type().FindField(key);
                if (!f) Fail(p.path, p.component->typeName() + "." + key + ": unknown field");
                try {
                    // The builder passes itself as the context, so a field that holds a reference
                    // or an asset path can be resolved through ResolveObject and LoadAsset.
                    f->fromJson(*p.component, value, *this);
                } catch (const FieldError& e) {
                    Fail(p.path, p.component->typeName() + "." + key + ": " + e.what());
                } catch (const ContentError& e) {
                    Fail(p.path, p.component->typeName() + "." + key + ": " + e.what());
                }
            }
        }
        for (const Pending& p : pending_) {
            try {
                p.component->Validate();
            } catch (const FieldError& e) {
                Fail(p.path, p.component->typeName() + ": " + e.what());
            }
        }
        current_ = nullptr;
    }

    // Tells three kinds of reference apart by how they begin: "/" searches this scene from its
    // roots, "." or ".." starts at the object whose fields are being set, and anything else is a
    // prefab's content path. A bare name such as "Door" is therefore taken as a prefab, not as a
    // child.
    GameObject* ResolveObject(std::string_view path) override {
        if (path.empty()) throw FieldError("empty object path");
        if (path.front() == '/') {
            std::string_view rest = path.substr(1);
            // "/Enemies/Boss/Gun" splits into the root name "Enemies" and the tail "Boss/Gun";
            // "/Enemies" has an empty tail and means the root itself.
            std::string_view first = rest.substr(0, rest.find('/'));
            std::string_view tail =
                first.size() < rest.size() ? rest.substr(first.size() + 1) : std::string_view{};
            for (GameObject* r : scene_.roots()) {
                if (r->name != first) continue;
                Transform* t = tail.empty() ? &r->transform() : r->transform().Find(tail);
                // Several roots may share a name, so a failed search below one of them moves on to
                // the next instead of giving up.
                if (t) return &t->gameObject();
            }
            throw FieldError("no object at " + std::string(path));
        }
        if (path == "." || path == ".." || path.starts_with("./") || path.starts_with("../")) {
            Transform* t = current_ ? current_->transform().Find(path) : nullptr;
            if (!t)
                throw FieldError("no object at " + std::string(path) + " from " +
                                 (current_ ? current_->path() : ""));
            return &t->gameObject();
        }
        try {
            return world_.assets().LoadPrefab(path);
        } catch (const ContentError& e) {
            // Turned into the error type for fields, to which SetFields adds the object path,
            // component and key.
            throw FieldError(e.what());
        }
    }
    std::shared_ptr<Asset> LoadAsset(std::string_view path, std::type_index type) override {
        try {
            return world_.assets().Load(path, type);
        } catch (const ContentError& e) {
            throw FieldError(e.what());
        }
    }
    std::string PathOf(const GameObject& object) override { return object.path(); }

    // Each message reads file, object path, then problem, as in "a.json: /Door: tag: expected a
    // string"; an empty path is shown as "/". Being noreturn lets callers use a checked value
    // straight after the test.
    [[noreturn]] void Fail(const std::string& objectPath, const std::string& what) const {
        throw ContentError(file_ + ": " + (objectPath.empty() ? std::string("/") : objectPath) + ": " + what);
    }

private:
    // Component data waiting for SetFields. The fields pointer leads into the caller's document
    // and is not a copy, so that document must outlive the builder's work.
    struct Pending {
        Component* component;
        const Json* fields;
        GameObject* object;
        std::string path;
    };

    // Puts the keys of one JSON object onto an existing object. With prefabInstance set, a listed
    // component adjusts the one already there; without it, each entry adds a new one. Absent keys
    // leave the object as it is, which is how an instance keeps its template's values.
    void Apply(GameObject& obj, const Json& j, const std::string& path, bool prefabInstance) {
        static const char* kKeys[] = {"name",       "tag",      "layer",  "active",   "transform",
                                      "components", "children", "prefab", "overrides"};
        // Runs before anything is changed, so a misspelt key is an error rather than a setting
        // that quietly has no effect.
        for (auto& [key, value] : j.items()) {
            bool known = false;
            for (const char* k : kKeys) known = known || key == k;
            if (!known) Fail(path, "unknown key \"" + key + "\"");
        }
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) Fail(path, "name: expected a string");
            obj.name = it->get<std::string>();
        }
        if (auto it = j.find("tag"); it != j.end()) {
            if (!it->is_string()) Fail(path, "tag: expected a string");
            obj.tag = it->get<std::string>();
        }
        if (auto it = j.find("layer"); it != j.end()) {
            // Compared as 64 bits before it is narrowed: 4294967296 is refused here, while read
            // straight as an int it could come out as 0.
            if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 31)
                Fail(path, "layer: expected an integer from 0 to 31");
            obj.layer = it->get<int>();
        }
        if (auto it = j.find("active"); it != j.end()) {
            if (!it->is_boolean()) Fail(path, "active: expected true or false");
            obj.SetActive(it->get<bool>());
        }
        if (auto it = j.find("transform"); it != j.end()) ApplyTransform(obj, *it, path);
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) Fail(path, "components: expected an array");
            for (const Json& c : *it) {
                // The order matters: reading "type" from a constant object is only defined once
                // the key is known to exist.
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    Fail(path, "components: each component needs a \"type\"");
                std::string typeName = c["type"].get<std::string>();
                const TypeInfo* type = world_.registry().Find(typeName);
                if (!type) Fail(path, "unknown component type \"" + typeName + "\"");
                // An object already has its Transform, and that is set through the "transform"
                // key.
                if (!type->creatable() || type->name() == "Transform")
                    Fail(path, "component type \"" + typeName + "\" cannot be added");
                Component* comp = nullptr;
                // Takes the first component of exactly this type, not of a derived one. Two
                // entries of the same type on an instance thus both land on one component, while
                // on a plain object they make two.
                if (prefabInstance)
                    for (Component* existing : obj.components())
                        if (&existing->type() == type) {
                            comp = existing;
                            break;
                        }
                if (!comp) comp = world_.AddComponent(obj, *type);
                // Only queued, because a field may refer to an object that appears later in the
                // file.
                pending_.push_back({comp, &c, &obj, path});
            }
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) Fail(path, "children: expected an array");
            // On a prefab instance these are added beside the children that came with the
            // template.
            for (const Json& child : *it) Build(child, &obj, path);
        }
    }

    // Applied at once rather than queued, since these values refer to no other object. Position,
    // rotation and scale are independent, so an instance that gives only a position keeps its
    // template's rotation and scale.
    void ApplyTransform(GameObject& obj, const Json& t, const std::string& path) {
        if (!t.is_object()) Fail(path, "transform: expected an object");
        Transform& tr = obj.transform();
        for (auto& [key, value] : t.items()) {
            try {
                if (key == "position") {
                    Vector3 v;
                    FieldTraits<Vector3>::FromJson(v, value, *this);
                    // Thrown rather than passed to Fail, so that the handler below puts the key in
                    // front, as in "transform.position: ".
                    if (!WithinWorld(v)) throw FieldError(kOutsideWorld);
                    tr.SetLocalPosition(v);
                } else if (key == "rotation") {
                    Quaternion q;
                    FieldTraits<Quaternion>::FromJson(q, value, *this);
                    tr.SetLocalRotation(q);
                } else if (key == "scale") {
                    Vector3 v;
                    FieldTraits<Vector3>::FromJson(v, value, *this);
                    if (!WithinWorld(v)) throw FieldError(kOutsideWorld);
                    tr.SetLocalScale(v);
                } else {
                    Fail(path, "transform." + key + ": unknown key");
                }
            } catch (const FieldError& e) {
                Fail(path, "transform." + key + ": " + e.what());
            }
        }
    }

    World& world_;
    Scene& scene_;
    std::string file_;
    // In document order, which decides which value wins when a component is queued more than once.
    std::vector<Pending> pending_;
    GameObject* current_ = nullptr;
};

}  // namespace

std::unique_ptr<Scene> ContentLoader::LoadScene(std::string_view contentPath, std::string sceneName) {
    AssetDatabase& assets = world_.assets();
    std::shared_ptr<const Json> doc = assets.ReadJsonCached(contentPath);
    const std::string file(contentPath);
    // Building from the text is most of a load; the scene is built once and copied afterwards.
    Scene* tmpl = assets.FindSceneTemplate(contentPath, doc);
    // On a first load the built scene becomes the template and the caller still receives a copy,
    // so the kept scene is not changed by play. The name is passed as a copy because it is needed
    // again below.
    if (!tmpl) tmpl = &assets.KeepSceneTemplate(contentPath, doc, BuildScene(*doc, file, sceneName));
    std::unique_ptr<Scene> scene = world_.NewStagingScene(sceneName);
    try {
        world_.CopyScene(*tmpl, *scene);
    } catch (const std::exception& e) {
        // A setter refused the value it read from the template: build from the text as before.
        world_.log().Error("scene \"" + sceneName + "\" could not be copied from its template (" + e.what() +
                           "); built from " + file);
        // The copy may be half done, so it is thrown away and not repaired.
        world_.DiscardStagingScene(std::move(scene));
        // Destroys the scene tmpl points to, so tmpl must not be used after this. The next load
        // builds a new template.
        assets.DropSceneTemplate(contentPath);
        // Errors from this build are not caught here and reach the caller.
        scene = BuildScene(*doc, file, std::move(sceneName));
    }
    scene->file = file;
    return scene;
}

std::unique_ptr<Scene> ContentLoader::BuildScene(const Json& doc, const std::string& fileLabel,
                                                 std::string sceneName) {
    std::unique_ptr<Scene> scene = world_.NewStagingScene(std::move(sceneName));
    try {
        Builder b(world_, *scene, fileLabel);
        if (!doc.is_object()) b.Fail("", "a scene file must be an object with \"objects\"");
        // Checked before any object is created, so a misspelt "objects" is named as an unknown
        // key.
        for (auto& [key, value] : doc.items())
            if (key != "objects") b.Fail("", "unknown key \"" + key + "\"");
        auto objects = doc.find("objects");
        if (objects == doc.end() || !objects->is_array()) b.Fail("", "\"objects\" must be an array");
        for (const Json& o : *objects) b.Build(o, nullptr, "");
        // Has to wait until the loop is done, or a reference to a later root would not be found.
        b.SetFields();
    } catch (...) {
        // Staging scenes are handed back to the world, also on failure; the original error then
        // travels on unchanged.
        world_.DiscardStagingScene(std::move(scene));
        throw;
    }
    return scene;
}

GameObject* ContentLoader::BuildPrefab(const Json& doc, const std::string& fileLabel) {
    std::unique_ptr<Scene> staging = world_.NewStagingScene(fileLabel);
    GameObject* root = nullptr;
    try {
        Builder b(world_, *staging, fileLabel);
        // A prefab file is one object, without the "objects" list of a scene. It may itself start
        // from another prefab, which is loaded in full during this call.
        root = b.Build(doc, nullptr, "");
        b.SetFields();
    } catch (...) {
        world_.DiscardStagingScene(std::move(staging));
        throw;
    }
    // The tree must leave the staging scene before the return, as that scene ends with this
    // function while the root lives on as the template.
    world_.MoveToScene(*root, world_.assetScene());
    return root;
}

}  // namespace ss
