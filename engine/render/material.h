#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/asset.h"
#include "engine/render/texture.h"

namespace ss {

class AssetDatabase;

// How a surface is drawn: a shader by name, a colour, a main texture and named float parameters
// ("_Progress" of the dissolve shader). A renderer holds its own copy, so changing one enemy's
// material never changes another's; the asset in content/materials/ is only the starting point.
class Material : public Asset {
public:
    std::string shader = "Standard";
    Color color = Color::white();
    AssetRef<Texture> mainTexture;

    void SetFloat(std::string_view name, float value);
    // 0 for a parameter the material does not have (see HasProperty).
    float GetFloat(std::string_view name) const;
    // The float parameters, and the built-in "_Color" and "_MainTex".
    bool HasProperty(std::string_view name) const;
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

private:
    std::map<std::string, float, std::less<>> floats_;
};

// Reads {"shader", "color", "mainTexture", "floats": {"_Name": 1.0}} into `m`. Throws FieldError
// naming the key. `loadTexture` resolves the texture's content path.
void ReadMaterial(Material& m, const Json& j,
                  const std::function<std::shared_ptr<Texture>(std::string_view)>& loadTexture);
Json WriteMaterial(const Material& m);

// Loads content/materials/*.json files as Material assets.
void RegisterMaterialLoader(AssetDatabase& assets);

// A material held by value in a component: either a content path (a copy of that asset) or an
// inline description. Instantiate copies the value, so each copy is its own instance.
template <>
struct FieldTraits<Material> {
    static void FromJson(Material& v, const Json& j, FieldContext& ctx);
    static Json ToJson(const Material& v, FieldContext& ctx);
};

}  // namespace ss
