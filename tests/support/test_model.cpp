/*
 * Builds a complete binary glTF file in memory: vertex, skin and animation arrays go through
 * Packer into one byte buffer, the accessor numbers it returns are wired into the JSON, and both
 * are framed as GLB chunks. Order matters, since the views, the accessors and the buffer length
 * are copied into the JSON only after the last array has been added and padded. WriteSkinnedColumn
 * puts the same bytes on disk.
 */
#include "support/test_model.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/core/reflection.h"

namespace ss::test {

namespace {

struct Packer {
    std::vector<unsigned char> bin;
    Json views = Json::array();
    Json accessors = Json::array();

    // Appends the array at the next multiple of four and returns the index of its new accessor.
    // `count` is in elements, not scalars: the 12 positions are 36 floats, or 144 bytes, so the
    // normals start at offset 144.
    template <class T>
    int Add(const std::vector<T>& data, int componentType, const char* type, size_t count,
            bool minMax = false) {
        while (bin.size() % 4) bin.push_back(0);
        const size_t offset = bin.size();
        const size_t bytes = data.size() * sizeof(T);
        bin.resize(offset + bytes);
        std::memcpy(bin.data() + offset, data.data(), bytes);
        views.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
        Json a = {{"bufferView", views.size() - 1},
                  {"componentType", componentType},
                  {"count", count},
                  {"type", type}};
        if (minMax) {
            // glTF requires bounds on the POSITION accessor. Three values are read per element, so
            // this fits VEC3 data; the column gives (-0.2, 0, -0.2) to (0.2, 2, 0.2).
            float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
            for (size_t i = 0; i < count; ++i)
                for (int k = 0; k < 3; ++k) {
                    float v = static_cast<float>(data[i * 3 + static_cast<size_t>(k)]);
                    lo[k] = std::min(lo[k], v);
                    hi[k] = std::max(hi[k], v);
                }
            a["min"] = {lo[0], lo[1], lo[2]};
            a["max"] = {hi[0], hi[1], hi[2]};
        }
        accessors.push_back(a);
        return static_cast<int>(accessors.size() - 1);
    }
};

constexpr int kFloat = 5126, kUShort = 5123;

}  // namespace

std::vector<unsigned char> SkinnedColumnGlb() {
    Packer p;
    std::vector<float> pos, nrm;
    std::vector<uint16_t> joints, idx;
    std::vector<float> weights;
    const float h = 0.2f;
    const float cx[4] = {-h, h, h, -h}, cz[4] = {-h, -h, h, h};
    for (int ring = 0; ring < 3; ++ring)
        for (int c = 0; c < 4; ++c) {
            pos.insert(pos.end(), {cx[c], static_cast<float>(ring), cz[c]});
            // Two sides share each corner, so its normal points diagonally outward, with x and z
            // at 0.707 to keep unit length.
            const float n = 1.0f / std::sqrt(2.0f);
            nrm.insert(nrm.end(), {cx[c] > 0 ? n : -n, 0, cz[c] > 0 ? n : -n});
            // These numbers index the skin's joint list, not the nodes: 0 is node 1 (Lower) and 1
            // is node 2 (Upper). One full weight per vertex means no blending.
            joints.insert(joints.end(), {static_cast<uint16_t>(ring == 2 ? 1 : 0), 0, 0, 0});
            weights.insert(weights.end(), {1, 0, 0, 0});
        }
    // Sides, wound counter-clockwise seen from outside (glTF's front).
    for (uint16_t ring = 0; ring < 2; ++ring)
        for (uint16_t c = 0; c < 4; ++c) {
            // Vertex c of a ring is number ring * 4 + c, and the modulo closes the loop: ring 0, c
            // 3 gives a=3, b=0, d=7, e=4, so the triangles are 3,4,0 and 3,7,4.
            uint16_t a = static_cast<uint16_t>(ring * 4 + c),
                     b = static_cast<uint16_t>(ring * 4 + (c + 1) % 4);
            uint16_t d = static_cast<uint16_t>(a + 4), e = static_cast<uint16_t>(b + 4);
            idx.insert(idx.end(), {a, e, b, a, d, e});
        }
    const int aPos = p.Add(pos, kFloat, "VEC3", 12, true);
    const int aNrm = p.Add(nrm, kFloat, "VEC3", 12);
    const int aJoints = p.Add(joints, kUShort, "VEC4", 12);
    const int aWeights = p.Add(weights, kFloat, "VEC4", 12);
    const int aIdx = p.Add(idx, kUShort, "SCALAR", idx.size());
    // Matrices are column-major, so the translation sits in the last four values. Upper rests at y
    // = 1 and its inverse moves by -1, which leaves the vertices where they are at rest.
    std::vector<float> ibm = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,  //
                              1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
    const int aIbm = p.Add(ibm, kFloat, "MAT4", 2);
    std::vector<float> times = {0, 0.5f, 1};
    const int aTimes = p.Add(times, kFloat, "SCALAR", 3);
    // Rotations are quaternions (x, y, z, w) built from half the angle: 45 degrees at 0.5 s uses
    // the sine and cosine of 22.5, and 90 degrees at 1 s uses 45, where both are equal.
    const float s45 = std::sin(0.25f * 3.14159265f), s225 = std::sin(0.125f * 3.14159265f);
    std::vector<float> bend = {0, 0, 0, 1, 0, 0, s225, std::cos(0.125f * 3.14159265f), 0, 0, s45, s45};
    // Dividing by 360 rather than 180 halves the angle, so these are the sine and cosine of 15
    // degrees.
    const float s30 = std::sin(30 * 3.14159265f / 360), c30 = std::cos(30 * 3.14159265f / 360);
    std::vector<float> walk = {0, 0, 0, 1, s30, 0, 0, c30, 0, 0, 0, 1};
    const int aBend = p.Add(bend, kFloat, "VEC4", 3);
    const int aWalk = p.Add(walk, kFloat, "VEC4", 3);

    Json gltf = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0, 3}}}}},
        {"nodes",
         {{{"name", "Armature"}, {"children", {1}}},
          {{"name", "Lower"}, {"children", {2}}},
          {{"name", "Upper"}, {"translation", {0, 1, 0}}},
          {{"name", "Column"}, {"mesh", 0}, {"skin", 0}}}},
        {"skins", {{{"joints", {1, 2}}, {"inverseBindMatrices", aIbm}, {"skeleton", 1}}}},
        {"materials",
         {{{"name", "Red"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.9, 0.1, 0.1, 1}}}}}}},
        {"meshes",
         {{{"name", "Column"},
           {"primitives",
            {{{"attributes",
               {{"POSITION", aPos}, {"NORMAL", aNrm}, {"JOINTS_0", aJoints}, {"WEIGHTS_0", aWeights}}},
              {"indices", aIdx},
              {"material", 0}}}}}}},
        {"animations",
         {{{"name", "Bend"},
           {"channels", {{{"sampler", 0}, {"target", {{"node", 2}, {"path", "rotation"}}}}}},
           {"samplers", {{{"input", aTimes}, {"output", aBend}, {"interpolation", "LINEAR"}}}}},
          {{"name", "Walk"},
           {"channels", {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "rotation"}}}}}},
           {"samplers", {{{"input", aTimes}, {"output", aWalk}, {"interpolation", "LINEAR"}}}}}}},
    };
    while (p.bin.size() % 4) p.bin.push_back(0);
    gltf["buffers"] = {{{"byteLength", p.bin.size()}}};
    gltf["bufferViews"] = p.views;
    gltf["accessors"] = p.accessors;
    std::string json = gltf.dump();
    while (json.size() % 4) json += ' ';

    std::vector<unsigned char> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    // The length counts the padded chunks plus a 12-byte header and 8 bytes of size and type
    // before each chunk.
    const uint32_t total = static_cast<uint32_t>(12 + 8 + json.size() + 8 + p.bin.size());
    u32(0x46546C67);  // "glTF"
    u32(2);
    u32(total);
    u32(static_cast<uint32_t>(json.size()));
    u32(0x4E4F534A);  // "JSON"
    out.insert(out.end(), json.begin(), json.end());
    u32(static_cast<uint32_t>(p.bin.size()));
    u32(0x004E4942);  // "BIN\0"
    out.insert(out.end(), p.bin.begin(), p.bin.end());
    return out;
}

void WriteSkinnedColumn(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    auto bytes = SkinnedColumnGlb();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace ss::test
