#include "support/world_fixture.h"

#include <atomic>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/log.h"

namespace ss::test {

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
    path_ = std::filesystem::temp_directory_path() /
            ("ss-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}
TempDir::~TempDir() {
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
    logs_.reset();
    world_.reset();
}

void WorldFixture::LoadScene(std::string_view json, const std::string& name) {
    Json doc = AssetDatabase::ParseJson(std::string(json), name);
    ASSERT_TRUE(world_->sceneManager().LoadSceneNow(name, doc)) << ::testing::PrintToString(logs_->Errors());
}

std::string WorldFixture::LoadFailure(std::string_view json) {
    logs_->Clear();
    Json doc = AssetDatabase::ParseJson(std::string(json), "Bad");
    EXPECT_FALSE(world_->sceneManager().LoadSceneNow("Bad", doc));
    std::vector<std::string> errors = logs_->Errors();
    return errors.empty() ? std::string() : errors.back();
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
    Frames(static_cast<int>(std::ceil(seconds / dt - 1e-9)));
}

GameObject& WorldFixture::Obj(std::string_view path) {
    GameObject* o = world_->Find(path);
    if (!o) throw std::runtime_error("no object at " + std::string(path));
    return *o;
}

}  // namespace ss::test
