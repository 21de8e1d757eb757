#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/render/mesh.h"

namespace ss {

class AnimationClip;
class AssetDatabase;
class Texture;

// One node of a model's hierarchy in its rest pose, in the game's space.
struct ModelNode {
    std::string name;
    std::string path;  // from the model's root: "Armature/Hips/Spine"
    int parent = -1;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
};

// A glTF 2.0 file (.glb or .gltf) read into the engine's forms: its meshes (skinned ones carry
// their MeshSkin), their base-colour pictures, its node hierarchy and its animations as clips
// whose curves name the nodes by path. Content names a part as "models/soldier.glb#Walk".
//
// glTF is right-handed and the game is left-handed; both have Y up and Z forward, so X is
// mirrored on the way in (positions, rotations, bind matrices, winding).
class Model : public Asset {
public:
    std::vector<ModelNode> nodes;  // parents before children
    struct NamedMesh {
        std::string name;
        std::shared_ptr<RenderMesh> mesh;
    };
    std::vector<NamedMesh> meshes;
    std::vector<std::shared_ptr<AnimationClip>> clips;

    std::shared_ptr<RenderMesh> FindMesh(std::string_view name) const;
    std::shared_ptr<AnimationClip> FindClip(std::string_view name) const;
    int FindNode(std::string_view path) const;  // -1 if none
    // "Body, Gun" for messages.
    std::string MeshNames() const;
    std::string ClipNames() const;
};

// Throws ContentError naming `label` and what is wrong.
std::shared_ptr<Model> LoadModelFile(const std::string& file, const std::string& label);
std::shared_ptr<Model> ParseModel(const std::vector<unsigned char>& bytes, bool binary,
                                  const std::string& label);

// "models/a.glb#Walk" -> {"models/a.glb", "Walk"}; an empty part when there is no '#'.
std::pair<std::string_view, std::string_view> SplitModelPath(std::string_view contentPath);

// A .glb or .gltf path.
bool IsModelFile(std::string_view path);

void RegisterModelLoader(AssetDatabase& assets);

}  // namespace ss
