/*
 * Gives tests a world to load scenes into, step and inspect. WorldFixture makes the world first
 * and then a LogCapture listening to its log, from which the loading helpers take their error
 * messages. Frames and Seconds move time on by dt per step, and DumpScene turns a scene into lines
 * of text for comparison.
 */
#include "support/world_fixture.h"

#include <atomic>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/log.h"

namespace ss::test {

// The sink holds `this`, so the object has to stay at one address until the destructor removes the
// sink, and the log has to outlive it.
LogCapture::LogCapture(Log& log) : log_(log) {
    sink_ = log_.AddSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() {
    log_.RemoveSink(sink_);
}

bool LogCapture::Contains(std::string_view text, LogLevel minLevel) const {
    for (const LogLine& l : lines_)
        if (l.level >= minLevel && l.text.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const LogLine& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

std::vector<std::string> LogCapture::Errors() const {
    std::vector<std::string> out;
    for (const LogLine& l : lines_)
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The counter tells apart folders made by one process, the random number those of processes
    // running at once.
    path_ = std::filesystem::temp_directory_path() /
            ("ss-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}
TempDir::~TempDir() {
    // With an error code, remove_all reports a file system failure without throwing, which in a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
void TempDir::Write(std::string_view relative, std::string_view text) const {
    auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

WorldFixture::WorldFixture() {
    world_ = std::make_unique<World>(1);
    logs_ = std::make_unique<LogCapture>(world_->log());
}
WorldFixture::~WorldFixture() {
    // The capture unhooks itself from the world's log, so it goes before the world.
    logs_.reset();
    world_.reset();
}

void WorldFixture::LoadScene(std::string_view json, const std::string& name) {
    Json doc = AssetDatabase::ParseJson(std::string(json), name);
    ASSERT_TRUE(world_->sceneManager().LoadSceneNow(name, doc)) << ::testing::PrintToString(logs_->Errors());
}

std::string WorldFixture::LoadFailure(std::string_view json) {
    // Earlier errors are dropped so that the one returned comes from this call; the string is
    // empty when none was logged.
    logs_->Clear();
    Json doc = AssetDatabase::ParseJson(std::string(json), "Bad");
    EXPECT_FALSE(world_->sceneManager().LoadSceneNow("Bad", doc));
    std::vector<std::string> errors = logs_->Errors();
    return errors.empty() ? std::string() : errors.back();
}

namespace {
// Supplies paths for references being written; the two overrides that would resolve something from
// text throw.
class DumpContext : public FieldContext {
public:
    DumpContext(const Scene& scene, World& world) : scene_(scene), world_(world) {}
    GameObject* ResolveObject(std::string_view) override { throw FieldError("a dump only writes"); }
    std::shared_ptr<Asset> LoadAsset(std::string_view, std::type_index) override {
        throw FieldError("a dump only writes");
    }
    std::string PathOf(const GameObject& o) override {
        if (o.scene() == &scene_) return o.path();
        if (o.scene() == &world_.assetScene()) return "(asset)" + o.path();
        return "(elsewhere)" + o.path();
    }

private:
    const Scene& scene_;
    World& world_;
};

// Depth-first: the object, its components, then its children, each child with its whole subtree
// before the next.
void DumpObject(const GameObject& o, DumpContext& ctx, std::vector<std::string>& out) {
    const Transform& t = o.transform();
    std::ostringstream line;
    line << o.path() << " tag=" << o.tag << " layer=" << o.layer << " active=" << o.activeSelf()
         << " pos=" << t.localPosition().x << "," << t.localPosition().y << "," << t.localPosition().z
         << " rot=" << t.localRotation().x << "," << t.localRotation().y << "," << t.localRotation().z << ","
         << t.localRotation().w << " scale=" << t.localScale().x << "," << t.localScale().y << ","
         << t.localScale().z;
    out.push_back(line.str());
    for (const Component* c : o.components()) {
        std::string fields;
        for (const FieldInfo& f : c->type().fields()) fields += " " + f.name + "=" + f.toJson(*c, ctx).dump();
        out.push_back("  " + c->typeName() + fields);
    }
    for (const GameObject* child : o.children()) DumpObject(*child, ctx, out);
}
}  // namespace

std::vector<std::string> DumpScene(const Scene& scene) {
    std::vector<std::string> out;
    // The world is taken from the first root, so an empty scene has to return early.
    if (scene.roots().empty()) return out;
    DumpContext ctx(scene, scene.roots().front()->world());
    for (const GameObject* r : scene.roots()) DumpObject(*r, ctx, out);
    return out;
}

std::string ReadTestData(std::string_view relative) {
    std::ifstream in(std::filesystem::path(SS_TEST_DATA_DIR) / relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WorldFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Step(dt);
}

void WorldFixture::Seconds(double seconds) {
    // Rounding in the division can leave a result just above a whole number, which ceil would turn
    // into an extra frame; the 1e-9 absorbs that. At 1/60 s, 0.1 s gives 6 frames and 0.11 s (6.6)
    // gives 7.
    Frames(static_cast<int>(std::ceil(seconds / dt - 1e-9)));
}

GameObject& WorldFixture::Obj(std::string_view path) {
    GameObject* o = world_->Find(path);
    if (!o) throw std::runtime_error("no object at " + std::string(path));
    return *o;
}

}  // namespace ss::test
