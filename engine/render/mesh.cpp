/*
 * Builds triangle meshes for renderers from three sources: shapes generated in code, OBJ text, and
 * meshes inside glTF models. The generators append to a RenderMesh through AddGrid, AddLathe and
 * AddDisc, which wind triangles to face the same way as their normals. The finished shapes sit in
 * one static table, filled on first use and shared from then on as const. A content field tries
 * that table first; other names go to the asset database, whose loader picks a mesh out of a Model
 * or parses OBJ.
 */
#include "engine/render/mesh.h"

#include <array>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "engine/render/model.h"
#include "engine/scene/assets.h"

namespace ss {

// Works out the axis-aligned box from scratch; nothing updates it when vertices change, so
// builders call this last. The box is kept as centre and full size: x from 2 to 6 gives centre 4
// and size 4.
void RenderMesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starting from the first vertex rather than from zero keeps the origin out of the box when
    // the mesh lies away from it.
    Vector3 lo = vertices.front(), hi = vertices.front();
    for (const Vector3& v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds = {(lo + hi) * 0.5f, hi - lo};
}

namespace {

// The three arrays grow together, so one index picks position, normal and texture coordinate
// alike.
void AddVertex(RenderMesh& m, Vector3 p, Vector3 n, Vector2 t) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(t);
}

// A flat rectangle from `origin` spanned by `u` and `v`, split into cells; its normal is u x v.
void AddGrid(RenderMesh& m, Vector3 origin, Vector3 u, Vector3 v, int cells) {
    Vector3 n = Vector3::Cross(u, v).normalized();
    // The mesh may already hold other patches, such as earlier cube faces, so indices start at its
    // current vertex count.
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            float s = static_cast<float>(i) / static_cast<float>(cells);
            float t = static_cast<float>(j) / static_cast<float>(cells);
            AddVertex(m, origin + u * s + v * t, n, {s, t});
        }
    auto row = static_cast<uint32_t>(cells + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
            // b is a's neighbour along u; c and d lie one row further along v. With one cell and
            // base 0 the triangles are (0, 1, 3) and (0, 3, 2), both facing u x v.
            uint32_t a = base + j * row + i, b = a + 1, c = a + row, d = c + 1;
            m.triangles.insert(m.triangles.end(), {a, b, d, a, d, c});
        }
}

// A surface of revolution about Y: `profile` gives (radius, y) pairs from bottom to top.
void AddLathe(RenderMesh& m, const std::vector<std::array<float, 2>>& profile,
              const std::vector<Vector3>& profileNormals, int segments) {
    // Each profile point becomes a ring of segments + 1 vertices. The last repeats the first one's
    // position but has texture u = 1 instead of 0, so the picture does not run backwards across
    // the closing strip. The profile needs at least two points, or v below is divided by zero, and
    // one normal for each point.
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (size_t k = 0; k < profile.size(); ++k)
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            float c = std::cos(a), sn = std::sin(a);
            Vector3 pn = profileNormals[k];
            AddVertex(m, {profile[k][0] * c, profile[k][1], profile[k][0] * sn},
                      Vector3{pn.x * c, pn.y, pn.x * sn},
                      {static_cast<float>(s) / static_cast<float>(segments),
                       static_cast<float>(k) / static_cast<float>(profile.size() - 1)});
        }
    auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t k = 0; k + 1 < profile.size(); ++k)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // c and d sit on the ring above a and b. As the angle grows from +X towards +Z, the
            // order (a, c, d) faces away from the axis.
            uint32_t a = base + k * row + s, b = a + 1, c = a + row, d = c + 1;
            m.triangles.insert(m.triangles.end(), {a, c, d, a, d, b});
        }
}

// Adds a fan of triangles round a centre vertex. Its rim vertices are not shared with a lathe at
// the same place, so the cap keeps a vertical normal and the edge stays sharp.
void AddDisc(RenderMesh& m, float y, float radius, bool up, int segments) {
    auto center = static_cast<uint32_t>(m.vertices.size());
    Vector3 n = up ? Vector3::up() : Vector3::down();
    AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        AddVertex(m, {radius * std::cos(a), y, radius * std::sin(a)}, n,
                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        uint32_t a = center + 1 + s, b = a + 1;
        if (up)
            m.triangles.insert(m.triangles.end(), {center, b, a});
        else
            m.triangles.insert(m.triangles.end(), {center, a, b});
    }
}

std::shared_ptr<RenderMesh> MakeCube() {
    auto m = std::make_shared<RenderMesh>();
    // Each face is spanned by u and v with u x v pointing outwards.
    struct Face {
        Vector3 n, u, v;
    };
    const Face faces[] = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
                          {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                          {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    // Half a unit out along n and half a unit back along u and v centres the face: the first
    // starts at (-0.5, -0.5, 0.5). Each face has its own four vertices, 24 in all, so the shading
    // stays flat.
    for (const Face& f : faces) AddGrid(*m, f.n * 0.5f - f.u * 0.5f - f.v * 0.5f, f.u, f.v, 1);
    return m;
}

std::shared_ptr<RenderMesh> MakeSphere(int rings, int segments) {
    auto m = std::make_shared<RenderMesh>();
    std::vector<std::array<float, 2>> profile;
    std::vector<Vector3> normals;
    for (int k = 0; k <= rings; ++k) {
        // The angle climbs from -90 to 90 degrees, bottom to top as AddLathe expects. With 12
        // rings, k = 6 is the equator.
        float a = Mathf::PI * (static_cast<float>(k) / static_cast<float>(rings) - 0.5f);
        profile.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
        normals.push_back({std::cos(a), std::sin(a), 0});
    }
    AddLathe(*m, profile, normals, segments);
    return m;
}

std::shared_ptr<RenderMesh> MakeCapsule(int capRings, int segments) {
    auto m = std::make_shared<RenderMesh>();
    std::vector<std::array<float, 2>> profile;
    std::vector<Vector3> normals;
    for (int k = 0; k <= capRings; ++k) {  // bottom cap, centred at y = -0.5
        float a = 0.5f * Mathf::PI * (static_cast<float>(k) / static_cast<float>(capRings) - 1.0f);
        profile.push_back({0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a)});
        normals.push_back({std::cos(a), std::sin(a), 0});
    }
    // The angle starts at 0 again, so the widest ring occurs twice, at y = -0.5 and y = 0.5, and
    // the lathe strip between them is the straight wall.
    for (int k = 0; k <= capRings; ++k) {  // top cap, centred at y = 0.5
        float a = 0.5f * Mathf::PI * static_cast<float>(k) / static_cast<float>(capRings);
        profile.push_back({0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        normals.push_back({std::cos(a), std::sin(a), 0});
    }
    AddLathe(*m, profile, normals, segments);
    return m;
}

std::shared_ptr<RenderMesh> MakeCylinder(int segments) {
    auto m = std::make_shared<RenderMesh>();
    AddLathe(*m, {{0.5f, -1.0f}, {0.5f, 1.0f}}, {{1, 0, 0}, {1, 0, 0}}, segments);
    AddDisc(*m, 1.0f, 0.5f, true, segments);
    AddDisc(*m, -1.0f, 0.5f, false, segments);
    return m;
}

std::shared_ptr<RenderMesh> MakePlane() {
    auto m = std::make_shared<RenderMesh>();
    // The span along Z comes first because Z x X is +Y, which makes the plane face up.
    AddGrid(*m, {-5, 0, -5}, {0, 0, 10}, {10, 0, 0}, 10);
    return m;
}

std::shared_ptr<RenderMesh> MakeQuad() {
    auto m = std::make_shared<RenderMesh>();
    AddGrid(*m, {-0.5f, -0.5f, 0}, {0, 1, 0}, {1, 0, 0}, 1);
    return m;
}

using PrimitiveTable = std::map<std::string, std::shared_ptr<const RenderMesh>, std::less<>>;

const PrimitiveTable& Primitives() {
    // Immutable shapes made once: every world may share them.
    static const PrimitiveTable table = [] {
        PrimitiveTable t;
        auto add = [&](const char* name, std::shared_ptr<RenderMesh> m) {
            // Path and bounds must be set here, before the mesh enters the table as const.
            m->path = name;
            m->RecalculateBounds();
            t.emplace(name, std::move(m));
        };
        add("cube", MakeCube());
        add("sphere", MakeSphere(12, 24));
        add("capsule", MakeCapsule(6, 24));
        add("cylinder", MakeCylinder(24));
        add("plane", MakePlane());
        add("quad", MakeQuad());
        return t;
    }();
    return table;
}

}  // namespace

std::shared_ptr<const RenderMesh> RenderMesh::Primitive(std::string_view name) {
    const PrimitiveTable& t = Primitives();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second;
}

bool RenderMesh::IsPrimitiveName(std::string_view name) {
    return Primitives().count(name) != 0;
}

std::shared_ptr<RenderMesh> ParseObj(std::string_view text, std::string_view label) {
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    auto mesh = std::make_shared<RenderMesh>();
    // Maps (position, coordinate, normal) to a mesh vertex. Corners that agree in all three share
    // it; a position used with two normals becomes two vertices, since one index serves all the
    // arrays of a RenderMesh.
    std::map<std::tuple<int, int, int>, uint32_t> joined;
    int lineNo = 0;
    auto fail = [&](const std::string& what) -> ContentError {
        return ContentError(std::string(label) + ":" + std::to_string(lineNo) + ": " + what);
    };
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream ls(line);
        std::string op;
        if (!(ls >> op)) continue;
        auto numbers = [&](int n) {
            std::array<float, 3> v{};
            for (int i = 0; i < n; ++i)
                if (!(ls >> v[static_cast<size_t>(i)]))
                    throw fail(op + " needs " + std::to_string(n) + " numbers");
            return v;
        };
        if (op == "v") {
            auto v = numbers(3);
            positions.push_back({v[0], v[1], v[2]});
        } else if (op == "vn") {
            auto v = numbers(3);
            normals.push_back({v[0], v[1], v[2]});
        } else if (op == "vt") {
            auto v = numbers(2);
            uvs.push_back({v[0], v[1]});
        } else if (op == "f") {
            std::vector<uint32_t> corners;
            std::string corner;
            while (ls >> corner) {
                // Parts left out stay 0, which is no valid OBJ index: "3//2" gives {3, 0, 2} and
                // "3" gives {3, 0, 0}.
                std::array<int, 3> idx{0, 0, 0};
                size_t part = 0, start = 0;
                // Running one past the last character makes the end of the corner close a part
                // just as a slash does.
                for (size_t i = 0; i <= corner.size() && part < 3; ++i) {
                    if (i < corner.size() && corner[i] != '/') continue;
                    if (i > start) {
                        auto [p, ec] = std::from_chars(corner.data() + start, corner.data() + i, idx[part]);
                        // from_chars stops at the first character it cannot use, so the end
                        // pointer shows whether the whole part was a number.
                        if (ec != std::errc() || p != corner.data() + i)
                            throw fail("bad face corner \"" + corner + "\"");
                    }
                    ++part;
                    start = i + 1;
                }
                // OBJ counts from 1; negative numbers count back from the latest entry.
                auto resolve = [&](int i, size_t count, const char* what, bool required) -> int {
                    if (i == 0) {
                        if (required) throw fail("face corner \"" + corner + "\" has no vertex");
                        return -1;
                    }
                    // With 8 entries read so far, 1 becomes 0 and -1 becomes 7. The count covers
                    // only entries above this line, so a face cannot refer to later ones.
                    long r = i > 0 ? i - 1 : static_cast<long>(count) + i;
                    if (r < 0 || r >= static_cast<long>(count))
                        throw fail(std::string("face corner \"") + corner + "\" refers to a missing " + what);
                    return static_cast<int>(r);
                };
                int pi = resolve(idx[0], positions.size(), "vertex", true);
                int ti = resolve(idx[1], uvs.size(), "texture coordinate", false);
                int ni = resolve(idx[2], normals.size(), "normal", false);
                auto key = std::make_tuple(pi, ti, ni);
                auto it = joined.find(key);
                if (it == joined.end()) {
                    auto index = static_cast<uint32_t>(mesh->vertices.size());
                    AddVertex(*mesh, positions[static_cast<size_t>(pi)],
                              ni >= 0 ? normals[static_cast<size_t>(ni)] : Vector3{},
                              ti >= 0 ? uvs[static_cast<size_t>(ti)] : Vector2{});
                    it = joined.emplace(key, index).first;
                }
                corners.push_back(it->second);
            }
            if (corners.size() < 3) throw fail("a face needs at least three corners");
            // Fans out from the first corner: four corners give (0, 1, 2) and (0, 2, 3). The fan
            // suits convex polygons.
            for (size_t i = 1; i + 1 < corners.size(); ++i)
                mesh->triangles.insert(mesh->triangles.end(), {corners[0], corners[i], corners[i + 1]});
        }
        // Groups, smoothing and material statements do not change the geometry.
    }
    if (mesh->triangles.empty()) throw ContentError(std::string(label) + ": the mesh has no faces");
    mesh->RecalculateBounds();
    return mesh;
}

// A path such as "a.glb#Body" yields the mesh that the loaded Model holds, not a copy; other files
// are read as OBJ.
void RegisterMeshLoader(AssetDatabase& assets) {
    assets.RegisterLoader<RenderMesh>([](const AssetDatabase::Request& r) -> std::shared_ptr<RenderMesh> {
        auto [file, part] = SplitModelPath(r.contentPath);
        if (IsModelFile(file)) {
            if (part.empty())
                throw ContentError(r.contentPath + ": name the mesh in the model (\"" + std::string(file) +
                                   "#Mesh\")");
            auto model = r.assets.Load<Model>(file);
            if (auto m = model->FindMesh(part)) return m;
            throw ContentError(std::string(file) + ": the model has no mesh \"" + std::string(part) +
                               "\" (it has " + model->MeshNames() + ")");
        }
        std::ifstream in(r.file, std::ios::binary);
        if (!in) throw ContentError(r.contentPath + ": file not found");
        std::stringstream text;
        text << in.rdbuf();
        return ParseObj(text.str(), r.contentPath);
    });
}

// The order matters: null clears the field, primitive names come next, and only then is the name
// tried as an asset path. The name is kept as written, so ToJson gives back the same text.
void FieldTraits<MeshSource>::FromJson(MeshSource& v, const Json& j, FieldContext& ctx) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_string())
        throw FieldError(std::string("expected a primitive name or a mesh path, got ") + JsonTypeName(j));
    std::string name = j.get<std::string>();
    if (auto p = RenderMesh::Primitive(name)) {
        v = {name, std::move(p)};
        return;
    }
    // A name with neither slash nor dot is not tried as a path, so a misspelt primitive gets the
    // list of shapes instead.
    if (name.find('/') == std::string::npos && name.find('.') == std::string::npos)
        throw FieldError("unknown primitive \"" + name +
                         "\" (expected cube, sphere, capsule, cylinder, plane or quad)");
    auto mesh = std::dynamic_pointer_cast<RenderMesh>(ctx.LoadAsset(name, typeid(RenderMesh)));
    if (!mesh) throw FieldError("asset " + name + " is not a mesh");
    v = {name, std::move(mesh)};
}

}  // namespace ss
