/*
 * Stores a material's named numbers and converts materials to and from JSON. ReadMaterial is the
 * shared parser: the asset loader calls it for material files and FieldTraits calls it for
 * materials written inline in a field, each passing its own way to load a texture. Parsing
 * problems travel as FieldError with the key in front, and the asset loader turns them into a
 * ContentError that names the file.
 */
#include "engine/render/material.h"

#include "engine/scene/assets.h"

namespace ss {

void Material::SetFloat(std::string_view name, float value) {
    auto it = floats_.find(name);
    // The search takes the view as it is; a string is built only when the name is new.
    if (it == floats_.end())
        floats_.emplace(std::string(name), value);
    else
        it->second = value;
}

// An unset name reads as 0, the same as a stored 0; HasProperty tells the two apart.
float Material::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Material::HasProperty(std::string_view name) const {
    // These two are held as members of their own, not in floats_, so they count as present even
    // when no texture is set.
    return name == "_Color" || name == "_MainTex" || floats_.count(name) != 0;
}

void ReadMaterial(Material& m, const Json& j,
                  const std::function<std::shared_ptr<Texture>(std::string_view)>& loadTexture) {
    if (!j.is_object()) throw FieldError(std::string("expected a material object, got ") + JsonTypeName(j));
    // The field readers demand a context, but a shader name and a color need neither objects nor
    // assets. This one throws if a reader asks for either.
    struct NoObjects : FieldContext {
        GameObject* ResolveObject(std::string_view) override {
            throw FieldError("a material holds no objects");
        }
        std::shared_ptr<Asset> LoadAsset(std::string_view, std::type_index) override {
            throw FieldError("a material loads only its texture");
        }
        std::string PathOf(const GameObject&) override { return {}; }
    } plain;
    // Everything is read into a separate material and moved to m at the end, so an error halfway
    // leaves m unchanged. Keys absent from the JSON get the defaults, not m's earlier values.
    Material out;
    for (auto& [key, value] : j.items()) {
        try {
            if (key == "shader") {
                FieldTraits<std::string>::FromJson(out.shader, value, plain);
                if (out.shader.empty()) throw FieldError("the shader name is empty");
            } else if (key == "color") {
                FieldTraits<Color>::FromJson(out.color, value, plain);
            } else if (key == "mainTexture") {
                if (value.is_null()) {
                    out.mainTexture = {};
                } else if (!value.is_string()) {
                    throw FieldError(std::string("expected a texture path, got ") + JsonTypeName(value));
                } else {
                    out.mainTexture = AssetRef<Texture>(loadTexture(value.get<std::string>()));
                }
            } else if (key == "floats") {
                if (!value.is_object())
                    throw FieldError(std::string("expected an object of numbers, got ") +
                                     JsonTypeName(value));
                for (auto& [name, number] : value.items()) {
                    // The catch below adds the outer key, so a bad number named "_Cutoff" is
                    // reported as "floats: _Cutoff: expected a number", followed by the kind
                    // found.
                    if (!number.is_number())
                        throw FieldError(name + ": expected a number, got " + JsonTypeName(number));
                    out.SetFloat(name, number.get<float>());
                }
            } else {
                throw FieldError("unknown key (expected shader, color, mainTexture or floats)");
            }
        } catch (const FieldError& e) {
            throw FieldError(key + ": " + e.what());
        } catch (const ContentError& e) {
            // Loading the texture can fail with a ContentError; it is rethrown as FieldError so
            // that callers have one kind to handle.
            throw FieldError(key + ": " + e.what());
        }
    }
    // The path is not part of the JSON, so it is carried over before the move overwrites m.
    out.path = m.path;
    m = std::move(out);
}

Json WriteMaterial(const Material& m) {
    Json j = {{"shader", m.shader}, {"color", Json::array({m.color.r, m.color.g, m.color.b, m.color.a})}};
    // The texture is written as its path, or null for none; ReadMaterial accepts both, so the
    // output can be read back.
    j["mainTexture"] = m.mainTexture ? Json(m.mainTexture->path) : Json(nullptr);
    Json floats = Json::object();
    for (const auto& [name, value] : m.floats()) floats[name] = value;
    j["floats"] = std::move(floats);
    return j;
}

void RegisterMaterialLoader(AssetDatabase& assets) {
    assets.RegisterLoader<Material>([](const AssetDatabase::Request& r) {
        Json doc = r.assets.ReadJson(r.contentPath);
        auto m = std::make_shared<Material>();
        try {
            // The texture is loaded through the same database while the material's own load is
            // still under way.
            ReadMaterial(*m, doc, [&](std::string_view path) { return r.assets.Load<Texture>(path); });
        } catch (const FieldError& e) {
            throw ContentError(r.contentPath + ": " + e.what());
        }
        return m;
    });
}

// A string names a material asset, whose contents are copied into v, so setting a float on v later
// does not alter the shared asset. An object is parsed in place into a fresh material, and v is
// replaced only if that succeeds.
void FieldTraits<Material>::FromJson(Material& v, const Json& j, FieldContext& ctx) {
    if (j.is_string()) {
        auto asset =
            std::dynamic_pointer_cast<Material>(ctx.LoadAsset(j.get<std::string>(), typeid(Material)));
        // The cast gives null for an asset of another type as well as for a null result.
        if (!asset) throw FieldError("asset " + j.get<std::string>() + " is not a material");
        v = *asset;
        return;
    }
    if (!j.is_object())
        throw FieldError(std::string("expected a material path or a material object, got ") +
                         JsonTypeName(j));
    Material m;
    ReadMaterial(m, j, [&](std::string_view path) {
        auto tex = std::dynamic_pointer_cast<Texture>(ctx.LoadAsset(path, typeid(Texture)));
        if (!tex) throw FieldError("asset " + std::string(path) + " is not a texture");
        return tex;
    });
    v = std::move(m);
}

Json FieldTraits<Material>::ToJson(const Material& v, FieldContext&) {
    // Writes the full object even for a material that was read from a path, since v is a copy of
    // its contents.
    return WriteMaterial(v);
}

}  // namespace ss
