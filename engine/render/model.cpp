/*
 * Turns a glTF file, text or binary, into a Model of nodes, meshes and animation clips. tinygltf
 * parses the bytes in memory; then ReadNodes, ReadMeshes and ReadClips run in that order, because
 * ReadNodes yields the sorted node list and the `order` table, from glTF node index to model node
 * index, that the other two use. ReadFloats fetches vertex, skin and key data. Positions, normals,
 * rotations and bind matrices are mirrored in X on the way by one common rule, so they still fit
 * one another. Fail puts the label in front of each message it throws.
 */
#include "engine/render/model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/anim/animation_clip.h"
#include "engine/render/texture.h"
#include "engine/scene/assets.h"

// The project decodes pictures itself (PNG only) and never writes glTF.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_INCLUDE_JSON
#include <nlohmann/json.hpp>
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wconversion"
#endif
#include <tiny_gltf.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace ss {

namespace {

[[noreturn]] void Fail(const std::string& label, const std::string& what) {
    throw ContentError(label + ": " + what);
}

// Keeps the encoded bytes; they are decoded once the whole file has been read.
bool KeepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                    const unsigned char* bytes, int size, void*) {
    // The array holds encoded bytes here, not pixels. BaseColorTexture hands them to DecodePng
    // later, so a picture that no mesh's base colour needs is never decoded.
    image->image.assign(bytes, bytes + size);
    image->width = -1;  // still encoded
    return true;
}

// Reads an accessor's elements as floats (normalised integers scaled to 0..1), `want`
// components each.
std::vector<float> ReadFloats(const tinygltf::Model& g, int index, int want, const std::string& label,
                              const std::string& what) {
    if (index < 0 || index >= static_cast<int>(g.accessors.size()))
        Fail(label, what + " names a missing accessor");
    const tinygltf::Accessor& a = g.accessors[static_cast<size_t>(index)];
    const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    // Callers step through the result `want` floats at a time, so an accessor of another width
    // would be read out of step.
    if (comps != want)
        Fail(label, what + " has " + std::to_string(comps) + " components, expected " + std::to_string(want));
    std::vector<float> out(a.count * static_cast<size_t>(want), 0.0f);
    if (a.bufferView < 0) return out;  // all zero, as glTF says
    const tinygltf::BufferView& v = g.bufferViews.at(static_cast<size_t>(a.bufferView));
    const tinygltf::Buffer& b = g.buffers.at(static_cast<size_t>(v.buffer));
    const int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (csize <= 0) Fail(label, what + " has an unknown component type");
    const size_t elem = static_cast<size_t>(csize) * static_cast<size_t>(want);
    // A stride of 0 means tightly packed elements; a larger one skips over interleaved data.
    const size_t stride = v.byteStride ? v.byteStride : elem;
    const size_t start = v.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a whole stride: three float triples at stride
    // 32 need 32 * 2 + 12 = 76 bytes. An empty accessor is let off first because count - 1 would
    // wrap round.
    if (a.count > 0 && (start + stride * (a.count - 1) + elem > v.byteOffset + v.byteLength ||
                        v.byteOffset + v.byteLength > b.data.size()))
        Fail(label, what + " reads past the end of its buffer");
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = b.data.data() + start + stride * i;
        for (int c = 0; c < want; ++c) {
            const unsigned char* q = p + c * csize;
            float f = 0;
            // Wider values are copied out with memcpy because the byte buffer gives no promise of
            // alignment. Normalised unsigned values run from 0 to 1, signed ones from -1 to 1.
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    std::memcpy(&f, q, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    f = a.normalized ? *q / 255.0f : *q;
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t s;
                    std::memcpy(&s, q, 2);
                    f = a.normalized ? s / 65535.0f : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t s;
                    std::memcpy(&s, q, 4);
                    f = static_cast<float>(s);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_BYTE:
                    // -128 / 127 is a little below -1, so the result is clamped: -127 and -128
                    // both give -1. Shorts work the same way.
                    f = a.normalized ? std::max(static_cast<int8_t>(*q) / 127.0f, -1.0f)
                                     : static_cast<int8_t>(*q);
                    break;
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    int16_t s;
                    std::memcpy(&s, q, 2);
                    f = a.normalized ? std::max(s / 32767.0f, -1.0f) : s;
                    break;
                }
                default:
                    Fail(label, what + " has an unsupported component type");
            }
            out[i * static_cast<size_t>(want) + static_cast<size_t>(c)] = f;
        }
    }
    return out;
}

// glTF's X is the game's -X.
Vector3 Mirror(Vector3 v) {
    return {-v.x, v.y, v.z};
}
// Mirroring X keeps a turn about X and reverses turns about Y and Z: 90 degrees about Y becomes
// -90. In the quaternion, y and z change sign while x and w stay.
Quaternion Mirror(Quaternion q) {
    return {q.x, -q.y, -q.z, q.w};
}

// Used on bind matrices so that they match the mirrored nodes and vertices. The layout is
// column-major, m[c * 4 + r], so m[12], the X translation, flips and m[0] does not.
void MirrorMatrix(std::array<float, 16>& m) {
    // S * M * S with S = diag(-1, 1, 1, 1): entries where exactly one of row and column is X flip.
    for (size_t c = 0; c < 4; ++c)
        for (size_t r = 0; r < 4; ++r)
            if ((r == 0) != (c == 0)) m[c * 4 + r] = -m[c * 4 + r];
}

// A node's matrix taken apart into translation, rotation and scale (no shear in our files).
void Decompose(const std::vector<double>& m, ModelNode& n) {
    // The first three columns are where the axes end up: their lengths give the scale, their
    // directions the rotation. The translation is in m[12] to m[14].
    Vector3 cols[3];
    for (size_t c = 0; c < 3; ++c)
        cols[c] = {static_cast<float>(m[c * 4]), static_cast<float>(m[c * 4 + 1]),
                   static_cast<float>(m[c * 4 + 2])};
    n.position = {static_cast<float>(m[12]), static_cast<float>(m[13]), static_cast<float>(m[14])};
    const float len[3] = {cols[0].magnitude(), cols[1].magnitude(), cols[2].magnitude()};
    n.scale = {len[0], len[1], len[2]};
    for (int c = 0; c < 3; ++c)
        if (len[c] > 1e-9f) cols[c] = cols[c] * (1.0f / len[c]);
    // Rotation matrix to quaternion.
    const float m00 = cols[0].x, m11 = cols[1].y, m22 = cols[2].z;
    // Each branch divides by s, four times one quaternion component, so the branch is chosen to
    // keep that component well away from 0. The identity has trace 3, hence s = 4 and w = 1.
    const float tr = m00 + m11 + m22;
    Quaternion q;
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(cols[1].z - cols[2].y) / s, (cols[2].x - cols[0].z) / s, (cols[0].y - cols[1].x) / s,
             0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        // A half turn about X has w = 0, so the first branch could not serve it. Here m00 = 1 and
        // the other two are -1, giving s = 4 and x = 1.
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (cols[1].x + cols[0].y) / s, (cols[2].x + cols[0].z) / s,
             (cols[1].z - cols[2].y) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(cols[1].x + cols[0].y) / s, 0.25f * s, (cols[2].y + cols[1].z) / s,
             (cols[2].x - cols[0].z) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(cols[2].x + cols[0].z) / s, (cols[2].y + cols[1].z) / s, 0.25f * s,
             (cols[0].y - cols[1].x) / s};
    }
    n.rotation = q.normalized();
}

// Checks that the nodes form trees, sorts them parents first and fills `order`, where order[glTF
// index] is the place in model.nodes. A glTF node index must go through it before it is used on
// model.nodes.
void ReadNodes(const tinygltf::Model& g, Model& model, std::vector<int>& order, const std::string& label) {
    const size_t count = g.nodes.size();
    std::vector<int> parent(count, -1);
    for (size_t i = 0; i < count; ++i)
        for (int c : g.nodes[i].children) {
            if (c < 0 || static_cast<size_t>(c) >= count)
                Fail(label, "node " + std::to_string(i) + " has a missing child");
            // Having one parent at most is what makes the walk below visit a node no more than
            // once. A child listed twice by the same parent is refused too.
            if (parent[static_cast<size_t>(c)] >= 0)
                Fail(label, "node " + std::to_string(c) + " has two parents");
            parent[static_cast<size_t>(c)] = static_cast<int>(i);
        }
    // Parents first: a breadth-first walk from the roots, which also finds cycles (never reached).
    order.assign(count, -1);
    std::vector<int> queue;
    for (size_t i = 0; i < count; ++i)
        if (parent[i] < 0) queue.push_back(static_cast<int>(i));
    // The queue grows while it is read, so the loop goes by index; iterators might not survive the
    // push_back.
    for (size_t q = 0; q < queue.size(); ++q)
        for (int c : g.nodes[static_cast<size_t>(queue[q])].children) queue.push_back(c);
    if (queue.size() != count) Fail(label, "the node hierarchy has a cycle");
    // Turns the queue inside out. If node 2 is the root, 0 its child and 1 the child of 0, the
    // queue is {2, 0, 1} and order is {1, 2, 0}.
    for (size_t k = 0; k < count; ++k) order[static_cast<size_t>(queue[k])] = static_cast<int>(k);
    model.nodes.resize(count);
    for (size_t k = 0; k < count; ++k) {
        const size_t i = static_cast<size_t>(queue[k]);
        const tinygltf::Node& src = g.nodes[i];
        ModelNode& n = model.nodes[k];
        n.name = src.name.empty() ? "node" + std::to_string(i) : src.name;
        n.parent = parent[i] < 0 ? -1 : order[static_cast<size_t>(parent[i])];
        // The parent's path is already complete because parents come first. Paths look like
        // "Armature/Hips", and clips name their targets by them.
        n.path = n.parent < 0 ? n.name : model.nodes[static_cast<size_t>(n.parent)].path + "/" + n.name;
        // A matrix takes the place of separate translation, rotation and scale. Of those three,
        // one that is left out keeps the default in ModelNode.
        if (src.matrix.size() == 16) {
            Decompose(src.matrix, n);
        } else {
            if (src.translation.size() == 3)
                n.position = {static_cast<float>(src.translation[0]), static_cast<float>(src.translation[1]),
                              static_cast<float>(src.translation[2])};
            if (src.rotation.size() == 4)
                n.rotation =
                    Quaternion{static_cast<float>(src.rotation[0]), static_cast<float>(src.rotation[1]),
                               static_cast<float>(src.rotation[2]), static_cast<float>(src.rotation[3])}
                        .normalized();
            if (src.scale.size() == 3)
                n.scale = {static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]),
                           static_cast<float>(src.scale[2])};
        }
        // Mirroring comes after both ways of reading, so each node gets it once. Scale is left
        // alone, because the two sign flips cancel on a diagonal matrix.
        n.position = Mirror(n.position);
        n.rotation = Mirror(n.rotation);
    }
}

std::shared_ptr<Texture> BaseColorTexture(const tinygltf::Model& g, const tinygltf::Material& m,
                                          std::map<int, std::shared_ptr<Texture>>& decoded,
                                          const std::string& label) {
    const int t = m.pbrMetallicRoughness.baseColorTexture.index;
    if (t < 0) return nullptr;
    if (static_cast<size_t>(t) >= g.textures.size())
        Fail(label, "material \"" + m.name + "\" names a missing texture");
    const int source = g.textures[static_cast<size_t>(t)].source;
    if (source < 0 || static_cast<size_t>(source) >= g.images.size())
        Fail(label, "texture " + std::to_string(t) + " has no picture");
    // The cache goes by picture, not by texture, so two textures with one source share a single
    // Texture, even across meshes.
    if (auto it = decoded.find(source); it != decoded.end()) return it->second;
    const tinygltf::Image& img = g.images[static_cast<size_t>(source)];
    std::vector<unsigned char> bytes = img.image;
    // If the image callback kept no bytes, the still encoded picture is cut straight out of its
    // buffer view.
    if (bytes.empty() && img.bufferView >= 0) {
        const tinygltf::BufferView& v = g.bufferViews.at(static_cast<size_t>(img.bufferView));
        const tinygltf::Buffer& b = g.buffers.at(static_cast<size_t>(v.buffer));
        if (v.byteOffset + v.byteLength > b.data.size())
            Fail(label, "picture " + std::to_string(source) + " lies past its buffer");
        bytes.assign(b.data.begin() + static_cast<long>(v.byteOffset),
                     b.data.begin() + static_cast<long>(v.byteOffset + v.byteLength));
    }
    auto tex = DecodePng(bytes.data(), bytes.size(), label + " picture \"" + img.name + "\"");
    decoded[source] = tex;
    return tex;
}

void ReadMeshes(const tinygltf::Model& g, Model& model, const std::vector<int>& order,
                const std::string& label) {
    // The skins share this one copy of the nodes, so a mesh can outlive its Model. It is taken
    // now, hence ReadNodes must have finished.
    auto nodes = std::make_shared<const std::vector<ModelNode>>(model.nodes);
    std::map<int, std::shared_ptr<Texture>> decoded;
    for (size_t mi = 0; mi < g.meshes.size(); ++mi) {
        const tinygltf::Mesh& src = g.meshes[mi];
        const std::string what = "mesh \"" + src.name + "\"";
        auto mesh = std::make_shared<RenderMesh>();
        // The skin of the first node that shows this mesh.
        int skinIndex = -1;
        for (const tinygltf::Node& n : g.nodes)
            if (n.mesh == static_cast<int>(mi) && n.skin >= 0) {
                skinIndex = n.skin;
                break;
            }
        bool first = true;
        // The primitives of a glTF mesh are joined into one RenderMesh, which has room for a
        // single skin and base colour.
        for (const tinygltf::Primitive& p : src.primitives) {
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
                Fail(label, what + " has a primitive that is not triangles");
            auto pos = p.attributes.find("POSITION");
            if (pos == p.attributes.end()) Fail(label, what + " has a primitive without positions");
            std::vector<float> v = ReadFloats(g, pos->second, 3, label, what + " POSITION");
            const size_t n = v.size() / 3;
            // Indices count from 0 within each primitive. After a first primitive of 24 vertices,
            // base is 24 and the next one's index 0 becomes 24.
            const auto base = static_cast<uint32_t>(mesh->vertices.size());
            std::vector<float> nrm, uv, joints, weights;
            if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end())
                nrm = ReadFloats(g, it->second, 3, label, what + " NORMAL");
            if (auto it = p.attributes.find("TEXCOORD_0"); it != p.attributes.end())
                uv = ReadFloats(g, it->second, 2, label, what + " TEXCOORD_0");
            if (auto it = p.attributes.find("JOINTS_0"); it != p.attributes.end())
                joints = ReadFloats(g, it->second, 4, label, what + " JOINTS_0");
            if (auto it = p.attributes.find("WEIGHTS_0"); it != p.attributes.end())
                weights = ReadFloats(g, it->second, 4, label, what + " WEIGHTS_0");
            // Attributes left out are empty and pass; present ones must match the position count,
            // as the loop below reads them with the same i.
            if ((nrm.size() && nrm.size() != n * 3) || (uv.size() && uv.size() != n * 2) ||
                (joints.size() && joints.size() != n * 4) || (weights.size() && weights.size() != n * 4))
                Fail(label, what + " has attributes of different lengths");
            const bool skinned = skinIndex >= 0 && !joints.empty() && !weights.empty();
            // The bone arrays must be either empty or as long as the vertices, so skinned and
            // unskinned primitives cannot share a mesh.
            if (!first && skinned != !mesh->boneIndices.empty())
                Fail(label, what + " mixes skinned and unskinned primitives");
            for (size_t i = 0; i < n; ++i) {
                mesh->vertices.push_back(Mirror(Vector3{v[i * 3], v[i * 3 + 1], v[i * 3 + 2]}));
                mesh->normals.push_back(
                    nrm.empty() ? Vector3{} : Mirror(Vector3{nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]}));
                mesh->uv.push_back(uv.empty() ? Vector2{} : Vector2{uv[i * 2], uv[i * 2 + 1]});
                if (!skinned) continue;
                std::array<uint16_t, 4> j{};
                std::array<float, 4> w{};
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    j[static_cast<size_t>(k)] = static_cast<uint16_t>(joints[i * 4 + static_cast<size_t>(k)]);
                    w[static_cast<size_t>(k)] = std::max(weights[i * 4 + static_cast<size_t>(k)], 0.0f);
                    sum += w[static_cast<size_t>(k)];
                }
                // Weights are scaled to sum to 1: (2, 1, 1, 0) becomes (0.5, 0.25, 0.25, 0). If
                // the sum is about zero, the vertex goes wholly to its first bone, which avoids
                // dividing by nothing.
                if (sum > 1e-6f)
                    for (float& x : w) x /= sum;
                else
                    w = {1, 0, 0, 0};
                mesh->boneIndices.push_back(j);
                mesh->boneWeights.push_back(w);
            }
            std::vector<uint32_t> idx;
            if (p.indices >= 0) {
                std::vector<float> f = ReadFloats(g, p.indices, 1, label, what + " indices");
                for (float x : f) {
                    // Checked before base is added, or a bad index could land on a vertex of
                    // another primitive.
                    if (x < 0 || x >= static_cast<float>(n))
                        Fail(label, what + " has an index past its vertices");
                    idx.push_back(static_cast<uint32_t>(x));
                }
            } else {
                for (size_t i = 0; i < n; ++i) idx.push_back(static_cast<uint32_t>(i));
            }
            // The loop below reads three indices at a time, so a remainder would run past the end.
            if (idx.size() % 3 != 0) Fail(label, what + " has a triangle list that does not divide by three");
            // Mirroring X turns the faces inside out, so every triangle is wound the other way.
            for (size_t t = 0; t < idx.size(); t += 3)
                mesh->triangles.insert(mesh->triangles.end(),
                                       {base + idx[t], base + idx[t + 2], base + idx[t + 1]});
            // The first primitive's material counts for the whole mesh; without a valid one the
            // RenderMesh defaults stay.
            if (first && p.material >= 0 && static_cast<size_t>(p.material) < g.materials.size()) {
                const tinygltf::Material& m = g.materials[static_cast<size_t>(p.material)];
                const auto& c = m.pbrMetallicRoughness.baseColorFactor;
                if (c.size() == 4)
                    mesh->baseColor = {static_cast<float>(c[0]), static_cast<float>(c[1]),
                                       static_cast<float>(c[2]), static_cast<float>(c[3])};
                mesh->baseColorTexture = BaseColorTexture(g, m, decoded, label);
            }
            first = false;
        }
        if (mesh->triangles.empty()) Fail(label, what + " has no triangles");
        if (skinIndex >= 0 && !mesh->boneIndices.empty()) {
            const tinygltf::Skin& s = g.skins.at(static_cast<size_t>(skinIndex));
            auto skin = std::make_shared<MeshSkin>();
            skin->nodes = nodes;
            // Joint numbers in the file are glTF node indices; `order` turns them into places in
            // skin->nodes. The list keeps its sequence, because the vertices' bone indices count
            // along it.
            for (int j : s.joints) {
                if (j < 0 || static_cast<size_t>(j) >= g.nodes.size())
                    Fail(label, "skin \"" + s.name + "\" names a missing joint");
                skin->joints.push_back(order[static_cast<size_t>(j)]);
            }
            std::vector<float> ibm;
            if (s.inverseBindMatrices >= 0)
                ibm = ReadFloats(g, s.inverseBindMatrices, 16, label,
                                 "skin \"" + s.name + "\" inverse bind matrices");
            if (!ibm.empty() && ibm.size() != skin->joints.size() * 16)
                Fail(label, "skin \"" + s.name + "\" has " + std::to_string(ibm.size() / 16) +
                                " bind matrices for " + std::to_string(skin->joints.size()) + " joints");
            for (size_t k = 0; k < skin->joints.size(); ++k) {
                // A skin without bind matrices gets identities, which mirroring leaves unchanged.
                std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
                if (!ibm.empty())
                    std::copy(ibm.begin() + static_cast<long>(k * 16),
                              ibm.begin() + static_cast<long>(k * 16 + 16), m.begin());
                MirrorMatrix(m);
                skin->inverseBind.push_back(m);
            }
            // This has to wait until the skin is read, since only then is the number of joints
            // known. Bones with zero weight are checked as well.
            for (const auto& j : mesh->boneIndices)
                for (uint16_t b : j)
                    if (b >= skin->joints.size())
                        Fail(label, what + " names bone " + std::to_string(b) + " of a skin with " +
                                        std::to_string(skin->joints.size()));
            mesh->skin = std::move(skin);
        }
        mesh->RecalculateBounds();
        model.meshes.push_back({src.name.empty() ? "mesh" + std::to_string(mi) : src.name, std::move(mesh)});
    }
}

void ReadClips(const tinygltf::Model& g, Model& model, const std::vector<int>& order,
               const std::string& label) {
    for (size_t ai = 0; ai < g.animations.size(); ++ai) {
        const tinygltf::Animation& a = g.animations[ai];
        auto clip = std::make_shared<AnimationClip>();
        clip->name = a.name.empty() ? "clip" + std::to_string(ai) : a.name;
        const std::string what = "animation \"" + clip->name + "\"";
        float last = 0;
        for (const tinygltf::AnimationChannel& ch : a.channels) {
            if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= g.nodes.size()) continue;
            if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= a.samplers.size())
                Fail(label, what + " has a channel without a sampler");
            const tinygltf::AnimationSampler& s = a.samplers[static_cast<size_t>(ch.sampler)];
            ClipCurve curve;
            curve.path = model.nodes[static_cast<size_t>(order[static_cast<size_t>(ch.target_node)])].path;
            int comps = 3;
            if (ch.target_path == "translation") {
                curve.property = CurveProperty::Position;
            } else if (ch.target_path == "scale") {
                curve.property = CurveProperty::Scale;
            } else if (ch.target_path == "rotation") {
                curve.property = CurveProperty::Orientation;
                comps = 4;
            } else {
                continue;  // morph weights: not used by the game
            }
            std::vector<float> times = ReadFloats(g, s.input, 1, label, what + " times");
            std::vector<float> values = ReadFloats(g, s.output, comps, label, what + " values");
            // A cubic spline keeps (in-tangent, value, out-tangent) per key: the value is enough here.
            const bool cubic = s.interpolation == "CUBICSPLINE";
            const size_t per = cubic ? 3 : 1;
            // Five plain rotation keys need 5 * 4 = 20 floats, cubic ones 5 * 3 * 4 = 60. The
            // counts must agree because the loop below finds each value from its key number.
            if (values.size() != times.size() * per * static_cast<size_t>(comps))
                Fail(label, what + " has " + std::to_string(values.size() / static_cast<size_t>(comps)) +
                                " values for " + std::to_string(times.size()) + " times");
            // An empty curve is dropped, as keys.back() after the loop needs at least one key.
            if (times.empty()) continue;
            for (size_t k = 0; k < times.size(); ++k) {
                // Equal times are allowed, falling ones are not. This order is what makes the last
                // key the latest.
                if (times[k] < 0 || (k > 0 && times[k] < times[k - 1]))
                    Fail(label, what + " has key times out of order");
                // For cubic data the extra 1 steps over the in-tangent: key 2 of a position starts
                // at float (2 * 3 + 1) * 3 = 21.
                const float* v = values.data() + (k * per + (cubic ? 1 : 0)) * static_cast<size_t>(comps);
                Keyframe key;
                key.time = times[k];
                if (comps == 4)
                    key.rotation = Mirror(Quaternion{v[0], v[1], v[2], v[3]}.normalized());
                else if (curve.property == CurveProperty::Position)
                    key.value = Mirror(Vector3{v[0], v[1], v[2]});
                else
                    key.value = Vector3{v[0], v[1], v[2]};
                // A step holds each value until just before the next key.
                if (s.interpolation == "STEP" && !curve.keys.empty()) {
                    // With keys at 0 and 0.5, a copy of the first goes in at 0.4999. The max keeps
                    // times from running backwards when two keys are closer than 0.0001.
                    Keyframe hold = curve.keys.back();
                    hold.time = std::max(hold.time, key.time - 1e-4f);
                    curve.keys.push_back(hold);
                }
                curve.keys.push_back(key);
            }
            last = std::max(last, curve.keys.back().time);
            clip->curves.push_back(std::move(curve));
        }
        // A clip with no curves, or with its keys all at time 0, still gets a length above zero.
        clip->length = last > 0 ? last : 1.0f / 30;
        model.clips.push_back(std::move(clip));
    }
}

}  // namespace

// Names are compared exactly and the first match in file order wins, so a later mesh of the same
// name is not reached. No match gives null.
std::shared_ptr<RenderMesh> Model::FindMesh(std::string_view name) const {
    for (const NamedMesh& m : meshes)
        if (m.name == name) return m.mesh;
    return nullptr;
}

std::shared_ptr<AnimationClip> Model::FindClip(std::string_view name) const {
    for (const auto& c : clips)
        if (c->name == name) return c;
    return nullptr;
}

// Takes the full path from the root, such as "Armature/Hips", not the bare node name, and gives
// the index in `nodes` or -1.
int Model::FindNode(std::string_view p) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].path == p) return static_cast<int>(i);
    return -1;
}

std::string Model::MeshNames() const {
    std::string s;
    for (const NamedMesh& m : meshes) s += (s.empty() ? "" : ", ") + m.name;
    return s.empty() ? "none" : s;
}

std::string Model::ClipNames() const {
    std::string s;
    for (const auto& c : clips) s += (s.empty() ? "" : ", ") + c->name;
    return s.empty() ? "none" : s;
}

// `binary` must match the bytes, as it picks the parser; LoadModelFile works it out from the
// header.
std::shared_ptr<Model> ParseModel(const std::vector<unsigned char>& bytes, bool binary,
                                  const std::string& label) {
    tinygltf::TinyGLTF reader;
    // Must be set before loading, because the reader calls it while it parses.
    reader.SetImageLoader(&KeepImageBytes, nullptr);
    tinygltf::Model g;
    std::string err, warn;
    // External buffers are not followed: a model is one self-contained file.
    tinygltf::FsCallbacks fs{};
    fs.FileExists = [](const std::string&, void*) { return false; };
    fs.ExpandFilePath = [](const std::string& p, void*) { return p; };
    fs.ReadWholeFile = [](std::vector<unsigned char>*, std::string* e, const std::string& p, void*) {
        if (e) *e += "external file \"" + p + "\" is not read; pack the model as one .glb";
        return false;
    };
    fs.WriteWholeFile = [](std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
        return false;
    };
    reader.SetFsCallbacks(fs);
    const bool ok =
        binary
            ? reader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()))
            : reader.LoadASCIIFromString(&g, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                         static_cast<unsigned>(bytes.size()), "");
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        Fail(label, "not a readable glTF model (" + (err.empty() ? std::string("unknown error") : err) + ")");
    }
    auto model = std::make_shared<Model>();
    std::vector<int> order;
    ReadNodes(g, *model, order, label);
    ReadMeshes(g, *model, order, label);
    ReadClips(g, *model, order, label);
    return model;
}

std::shared_ptr<Model> LoadModelFile(const std::string& file, const std::string& label) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Fail(label, "file not found");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The choice goes by the first four bytes, not by the extension, so binary content in a .gltf
    // file is still read as binary.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    return ParseModel(bytes, binary, label);
}

// "a.glb#Body" gives ("a.glb", "Body"); without a # the second half is empty. Both are views into
// p's characters, which must live as long as the results are used.
std::pair<std::string_view, std::string_view> SplitModelPath(std::string_view p) {
    const size_t hash = p.find('#');
    if (hash == std::string_view::npos) return {p, {}};
    return {p.substr(0, hash), p.substr(hash + 1)};
}

// The test is case-sensitive and looks at the very end, so a "#Mesh" part must be cut off with
// SplitModelPath first.
bool IsModelFile(std::string_view p) {
    auto ends = [&](std::string_view e) {
        return p.size() >= e.size() && p.substr(p.size() - e.size()) == e;
    };
    return ends(".glb") || ends(".gltf");
}

void RegisterModelLoader(AssetDatabase& assets) {
    assets.RegisterLoader<Model>(
        [](const AssetDatabase::Request& r) { return LoadModelFile(r.file.string(), r.contentPath); });
}

}  // namespace ss
