/*
 * Writes a session's inputs as JSON lines and plays them back to see whether the game ends in the
 * same state. The recorder takes inputs from the UI and physics listeners, from Step and from
 * DriverCommand, and leaves out those a step or command causes, since the replay causes them
 * again. Read checks the whole file first, so LoadProfile and PlayBack can index its JSON without
 * tests. LoadProfile goes before PlayBack. Both sides hash the world with EndStateOf, so a change
 * to what it hashes makes older recordings differ.
 */
#include "app/input_recording.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <ostream>
#include <set>

#include "app/driver.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/store/profile_store.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "framework/fps/fps_hooks.h"

namespace ss {

namespace {

constexpr const char* kMagic = "sector-strike input";
// Read refuses any other number, so raising this turns away every existing recording.
constexpr int kVersion = 1;
// How often the state is written along the way, in frames: a replay that goes another way says
// from which second on.
constexpr int64_t kCheckEvery = 60;
// Deeper lines than this are refused: nothing the game records nests more than a few levels.
constexpr int kMaxDepth = 64;

// Driver commands that only look, or that step frames (the frames are written as they run).
const std::set<std::string, std::less<>> kUnrecordedOps = {"frames", "wait",   "until",  "quit",      "scene",
                                                           "scenes", "object", "find",   "get",       "pref",
                                                           "prefs",  "log",    "events", "screenshot"};

// FNV-1a, 64 bits: small, and the same on every compiler and machine.
class Hash {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value_ ^= p[i];
            value_ *= 0x100000001b3ull;
        }
    }
    // The length goes in first so that neighbouring texts cannot run together: "ab" then "c"
    // hashes differently from "a" then "bc".
    void Text(std::string_view s) {
        Int(static_cast<int64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    // Shifts take the bytes out lowest first, so the machine's own byte order does not matter.
    void Int(int64_t v) {
        unsigned char b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(static_cast<uint64_t>(v) >> (8 * i));
        Bytes(b, 8);
    }
    // Hashes the exact bits with no tolerance: a position off by the last bit, or -0 in place of
    // 0, gives another hash.
    void Float(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        Int(bits);
    }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = 0xcbf29ce484222325ull;
};

// Pads to 16 digits, as ParseHex demands: 255 becomes 00000000000000ff. The buffer's 17th byte is
// the terminator.
std::string Hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Length and digits are checked first, so stoull cannot throw: 16 hex digits always fit in 64
// bits. Capital letters are refused, and on false the output is left as it was.
bool ParseHex(const Json& j, uint64_t& out) {
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if (s.size() != 16 || s.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    out = std::stoull(s, nullptr, 16);
    return true;
}

Json Pair(Vector2 v) {
    return Json::array({v.x, v.y});
}

// The member names are shared with LineReader::Fps and ApplyFps, so a new input has to be added in
// all three. Step also compares this JSON to detect a change, so a field absent here is neither
// recorded nor noticed.
Json FpsJson(const FpsInputState& s) {
    // "primary" is the fire button's press this frame: the player's tracer goes by it, not by "fire".
    return Json{{"move", Pair(s.move)}, {"look", Pair(s.look)}, {"fire", s.fire},
                {"aim", s.aim},         {"crouch", s.crouch},   {"reload", s.reload},
                {"jump", s.jump},       {"run", s.run},         {"primary", s.primaryPressed}};
}

const char* PhaseName(UiInput::Kind k) {
    switch (k) {
        case UiInput::Kind::Down:
            return "down";
        case UiInput::Kind::Move:
            return "move";
        case UiInput::Kind::Up:
            return "up";
        default:
            return "";
    }
}

// No indent keeps the value on one line, which the file format depends on. Bytes that are not
// valid UTF-8 are replaced instead of making the dump throw.
std::string Dump(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// --- reading

[[noreturn]] void Bad(const std::filesystem::path& file, int line, const std::string& what) {
    throw RecordingError(file.string() + ":" + std::to_string(line) + ": " + what);
}

// Checks the values of one line and throws RecordingError with the file and line number. Read
// often calls these methods for the check alone and drops the result. It refers to the path
// without copying it, so it must not outlive it.
struct LineReader {
    const std::filesystem::path& file;
    int line;

    [[noreturn]] void Fail(const std::string& what) const { Bad(file, line, what); }

    // The reference points into j and lasts only as long as j does.
    const Json& Member(const Json& j, const char* key) const {
        auto it = j.find(key);
        if (it == j.end()) Fail(std::string("missing \"") + key + "\"");
        return *it;
    }
    double Number(const Json& j, const char* what) const {
        if (!j.is_number()) Fail(std::string(what) + " must be a number");
        double v = j.get<double>();
        if (!std::isfinite(v)) Fail(std::string(what) + " must be finite");
        return v;
    }
    // A float the game keeps: finite and within float range.
    float Float(const Json& j, const char* what) const {
        // The range is checked before the cast, because converting a double beyond float's range
        // is undefined.
        double v = Number(j, what);
        if (std::fabs(v) > std::numeric_limits<float>::max()) Fail(std::string(what) + " is out of range");
        return static_cast<float>(v);
    }
    Vector2 Pair(const Json& j, const char* what) const {
        if (!j.is_array() || j.size() != 2) Fail(std::string(what) + " must be [x, y]");
        return {Float(j[0], what), Float(j[1], what)};
    }
    bool Bool(const Json& j, const char* what) const {
        if (!j.is_boolean()) Fail(std::string(what) + " must be true or false");
        return j.get<bool>();
    }
    int Int(const Json& j, const char* what) const {
        if (!j.is_number_integer()) Fail(std::string(what) + " must be an integer");
        // Unsigned numbers are compared as unsigned, since reading a huge one as int64_t would
        // wrap: 18446744073709551615 would pass as -1.
        if (j.is_number_unsigned()
                ? j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                : (j.get<int64_t>() < std::numeric_limits<int>::min() ||
                   j.get<int64_t>() > std::numeric_limits<int>::max()))
            Fail(std::string(what) + " is out of range");
        return static_cast<int>(j.get<int64_t>());
    }
    void Fps(const Json& j) const {
        if (!j.is_object()) Fail("\"fps\" must be an object");
        Pair(Member(j, "move"), "\"move\"");
        Pair(Member(j, "look"), "\"look\"");
        for (const char* k : {"fire", "aim", "crouch", "reload", "jump", "run"}) Bool(Member(j, k), k);
        if (j.contains("primary")) Bool(j["primary"], "primary");
    }
};

// The depth is checked during parsing, so a line nested too deeply is refused before its whole
// tree is built.
Json ParseLine(const std::string& text, const LineReader& at) {
    try {
        return Json::parse(text, [&](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxDepth) at.Fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return true;
        });
    } catch (const Json::exception& e) {
        at.Fail(std::string("malformed JSON: ") + e.what());
    }
}

// Indexes without checks, so it may only be given an object that LineReader::Fps has accepted.
void ApplyFps(const Json& j, FpsInputState& s) {
    auto pair = [](const Json& p) { return Vector2{p[0].get<float>(), p[1].get<float>()}; };
    s.move = pair(j["move"]);
    s.look = pair(j["look"]);
    s.fire = j["fire"].get<bool>();
    s.aim = j["aim"].get<bool>();
    s.crouch = j["crouch"].get<bool>();
    s.reload = j["reload"].get<bool>();
    s.jump = j["jump"].get<bool>();
    s.run = j["run"].get<bool>();
    s.primaryPressed = j.value("primary", false);  // absent in recordings made before it was written
}

}  // namespace

// ------------------------------------------------------------------ end state

EndState EndStateOf(World& world) {
    EndState s;
    s.frame = world.time().frameCount;
    // Entries are hashed in the order All() returns them, so that order is part of the result.
    Hash profile;
    for (const ProfileStore::Entry& e : world.prefs().All()) {
        profile.Text(e.key);
        if (const int* i = std::get_if<int>(&e.value)) {
            // The tag, 0 for an integer and 1 for a string, makes an entry that changes its type
            // change the hash.
            profile.Int(0);
            profile.Int(*i);
        } else {
            profile.Int(1);
            profile.Text(std::get<std::string>(e.value));
        }
    }
    s.profile = profile.value();
    // Hierarchy order is fixed, so each object's depth and name stand for its path.
    Hash scene;
    for (const auto& sc : world.scenes()) {
        if (!sc->live()) continue;
        scene.Text(sc->name);
        // Visits each object before its children. The depth tells a child from a sibling: A with
        // child B gives depths 0 and 1, A beside B gives 0 and 0. Inactive objects are walked as
        // well, but rotation and scale are not hashed, so a difference there alone goes unnoticed.
        std::function<void(GameObject&, int)> walk = [&](GameObject& o, int depth) {
            scene.Int(depth);
            scene.Text(o.name);
            scene.Int(o.activeSelf() ? 1 : 0);
            Vector3 p = o.transform().position();
            scene.Float(p.x);
            scene.Float(p.y);
            scene.Float(p.z);
            for (GameObject* c : o.children()) walk(*c, depth + 1);
        };
        for (GameObject* root : sc->roots()) walk(*root, 0);
    }
    s.scene = scene.value();
    return s;
}

std::string Describe(const EndState& s) {
    return "frame " + std::to_string(s.frame) + ", profile " + Hex(s.profile) + ", scene " + Hex(s.scene);
}

// ------------------------------------------------------------------ recording

InputRecorder::InputRecorder(World& world, uint64_t seed, const std::filesystem::path& file)
    : world_(world), file_(file), out_(std::fopen(file.c_str(), "w"), &std::fclose) {
    if (!out_)
        throw RecordingError("cannot write the recording " + file.string() + ": " + std::strerror(errno));
    // The profile is copied as it stands before the first recorded input, because the replay has
    // to start from the same values.
    Json profile = Json::array();
    for (const ProfileStore::Entry& e : world.prefs().All()) {
        if (const int* i = std::get_if<int>(&e.value))
            profile.push_back({{"key", e.key}, {"int", *i}});
        else
            profile.push_back({{"key", e.key}, {"string", std::get<std::string>(e.value)}});
    }
    Write({{"recording", kMagic}, {"version", kVersion}, {"seed", seed}, {"profile", profile}});
    std::fflush(out_.get());
    if (failed_) throw RecordingError("cannot write the recording " + file.string());
    // The starting state is only the baseline for Step, which writes an "fps" line once the input
    // differs from it.
    lastFps_ = FpsJson(world.Service<FpsInputState>());
    if (auto* ui = world.GetService<UiSystem>()) {
        const Vector2 size = ui->screenSize();
        // Kept so that OnUi can drop a size report that changes nothing. The starting size itself
        // is not written.
        screen_[0] = size.x;
        screen_[1] = size.y;
        // The listeners hold this object's address, so they must be cleared before it goes, and it
        // must not be moved.
        ui->SetInputListener([this](const UiInput& input) { OnUi(input); });
    }
    if (auto* physics = world.GetService<Physics>())
        physics->SetSyncListener([this](uint64_t serial) { OnSync(serial); });
}

// Covers a session that ends without Finish. The world must still exist here.
InputRecorder::~InputRecorder() {
    if (auto* ui = world_.GetService<UiSystem>()) ui->SetInputListener(nullptr);
    if (auto* physics = world_.GetService<Physics>()) physics->SetSyncListener(nullptr);
}

// The frame is the number of steps finished so far, which Read checks against its own count: the
// first step's line says 0, and inputs between it and the second step say 1.
Json InputRecorder::Line() const {
    return Json{{"frame", world_.time().frameCount}};
}

void InputRecorder::Write(const Json& line) {
    // Any line written ends a run of repeated full syncs, so the next one is recorded again.
    queried_ = false;
    // After one failed write nothing more is written, so the error is logged once and the file
    // gets no gap in the middle. Finish reports the failure.
    if (!out_ || failed_) return;
    const std::string text = Dump(line) + '\n';
    if (std::fputs(text.c_str(), out_.get()) < 0) {
        failed_ = true;
        world_.log().Error("input recording: cannot write " + file_.string() + ": " + std::strerror(errno));
    }
}

void InputRecorder::OnUi(const UiInput& input) {
    // Input raised inside a step or a recorded command is its result. Writing it too would make
    // the replay apply it twice.
    if (inStep_ || inCommand_) return;
    Json line = Line();
    switch (input.kind) {
        case UiInput::Kind::ScreenSize:
            if (input.position.x == screen_[0] && input.position.y == screen_[1]) return;
            screen_[0] = input.position.x;
            screen_[1] = input.position.y;
            line["screen"] = Pair(input.position);
            break;
        case UiInput::Kind::Down:
        case UiInput::Kind::Move:
        case UiInput::Kind::Up:
            line["pointer"] = {
                {"phase", PhaseName(input.kind)}, {"id", input.id}, {"at", Pair(input.position)}};
            break;
        case UiInput::Kind::Click: {
            // Without a control there is no path for the replay to look up.
            if (!input.control) return;
            GameObject& o = input.control->gameObject();
            const std::string path = o.path();
            // The replay finds the control by its path; a path that names another object is said now.
            GameObject* found = world_.Find(path);
            if (found != &o || found->GetComponent<Selectable>() != input.control)
                world_.log().Warning("input recording: " + path +
                                     " names more than one control; the replay taps the first of them");
            line["click"] = path;
            break;
        }
    }
    Write(line);
}

void InputRecorder::OnSync(uint64_t serial) {
    // Serial 0 stands for all colliders. A second full sync with no line written in between is
    // dropped, while a sync of a single collider is always written.
    if (inStep_ || inCommand_ || (serial == 0 && queried_)) return;
    Json line = Line();
    line["sync"] = serial;
    Write(line);
    // Must follow Write, which clears the flag.
    queried_ = serial == 0;
}

// Stands in for World::Step while recording: a frame stepped directly on the world would leave no
// "step" line. Changed input is written before the step that reads it, the order in which the
// replay applies them.
void InputRecorder::Step(double dt) {
    FpsInputState& fps = world_.Service<FpsInputState>();
    Json now = FpsJson(fps);
    if (now != lastFps_) {
        Json line = Line();
        line["fps"] = now;
        Write(line);
    }
    Json line = Line();
    line["step"] = dt;
    Write(line);
    // Flushed before the step runs, so if the game crashes in it the file already holds the input
    // that led there.
    if (out_) std::fflush(out_.get());
    inStep_ = true;
    world_.Step(dt);
    inStep_ = false;
    // Read again after the step because the step may change the input state itself. The replay's
    // step does the same, so only changes made between steps need a line.
    lastFps_ = FpsJson(fps);
    // The count already includes this step, so the first check is labelled frame 60 and follows 60
    // "step" lines.
    if (world_.time().frameCount % kCheckEvery == 0) {
        const EndState s = EndStateOf(world_);
        Json check = Line();
        check["check"] = {{"profile", Hex(s.profile)}, {"scene", Hex(s.scene)}};
        Write(check);
    }
}

// Called twice for a command, before it runs with done false and after it with done true. Between
// the two, the listeners stay silent for a recorded command.
void InputRecorder::DriverCommand(const Json& command, bool done) {
    if (done) {
        inCommand_ = false;
        return;
    }
    auto op = command.find("op");
    // For a command that is not recorded the flag stays off, so a sync it sets off still gets its
    // own line.
    if (op == command.end() || !op->is_string() || kUnrecordedOps.count(op->get<std::string>())) return;
    Json line = Line();
    line["driver"] = command;
    Write(line);
    inCommand_ = true;
}

EndState InputRecorder::Finish() {
    // The state is taken before the listeners are cleared and the file closed. Call this once: a
    // second call finds no file and throws.
    EndState s = EndStateOf(world_);
    Json line = Line();
    line["end"] = {{"profile", Hex(s.profile)}, {"scene", Hex(s.scene)}};
    Write(line);
    if (auto* ui = world_.GetService<UiSystem>()) ui->SetInputListener(nullptr);
    if (auto* physics = world_.GetService<Physics>()) physics->SetSyncListener(nullptr);
    bool ok = !failed_ && out_ && std::fflush(out_.get()) == 0;
    // release() keeps the deleter from closing the file again, and ok comes last so that the close
    // runs even after an earlier failure. Closing can fail too, as buffered data may be written
    // only then.
    ok = out_ && std::fclose(out_.release()) == 0 && ok;
    if (!ok) throw RecordingError("cannot write the recording " + file_.string());
    return s;
}

// ------------------------------------------------------------------ reading

Recording Recording::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RecordingError("cannot read the recording " + file.string());
    Recording r;
    r.file = file;
    std::string text;
    // Blank lines count as well, so the number in a message matches the line in an editor.
    int number = 0;
    int64_t steps = 0;
    bool header = false;
    while (std::getline(in, text)) {
        ++number;
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        LineReader at{file, number};
        if (r.hasEnd) at.Fail("a line after the end line");
        Json j = ParseLine(text, at);
        if (!j.is_object()) at.Fail("a line must be a JSON object");
        if (!header) {
            if (j.value("recording", "") != kMagic) at.Fail("not a sector-strike input recording");
            if (at.Member(j, "version") != kVersion)
                at.Fail("version " + Dump(j["version"]) + " (this game reads version " +
                        std::to_string(kVersion) + ")");
            const Json& seed = at.Member(j, "seed");
            // Taken as an unsigned integer so that all 64 bits survive; a double would round large
            // seeds.
            if (!seed.is_number_unsigned()) at.Fail("\"seed\" must be a whole number");
            r.seed = seed.get<uint64_t>();
            r.profile = at.Member(j, "profile");
            if (!r.profile.is_array()) at.Fail("\"profile\" must be an array");
            // These checks let LoadProfile read the entries without testing them. "int" is looked
            // at first there too.
            for (const Json& e : r.profile) {
                if (!e.is_object() || !at.Member(e, "key").is_string())
                    at.Fail("a profile entry needs a \"key\"");
                if (e.contains("int"))
                    at.Int(e["int"], "a profile integer");
                else if (!at.Member(e, "string").is_string())
                    at.Fail("a profile entry holds \"int\" or \"string\"");
            }
            header = true;
            continue;
        }
        // Only "step" lines advance the count. After three steps every line must say frame 3, up
        // to and including the fourth step, so a lost or repeated step is caught here.
        const Json& frame = at.Member(j, "frame");
        if (!frame.is_number_integer() || frame.get<int64_t>() != steps)
            at.Fail("frame " + Dump(frame) +
                    " out of order (the frames stepped so far: " + std::to_string(steps) + ")");
        // With exactly one member besides "frame", the order of the tests below cannot change how
        // a line is read.
        if (j.size() != 2) at.Fail("a line holds \"frame\" and one input");
        if (j.contains("step")) {
            if (at.Number(j["step"], "\"step\"") < 0) at.Fail("\"step\" must not be negative");
            ++steps;
        } else if (j.contains("screen")) {
            Vector2 s = at.Pair(j["screen"], "\"screen\"");
            if (!(s.x > 0 && s.y > 0)) at.Fail("\"screen\" must be positive");
        } else if (j.contains("pointer")) {
            const Json& p = j["pointer"];
            if (!p.is_object()) at.Fail("\"pointer\" must be an object");
            const Json& phase = at.Member(p, "phase");
            if (phase != "down" && phase != "move" && phase != "up") at.Fail("\"phase\" is down, move or up");
            at.Int(at.Member(p, "id"), "\"id\"");
            at.Pair(at.Member(p, "at"), "\"at\"");
        } else if (j.contains("click")) {
            if (!j["click"].is_string()) at.Fail("\"click\" must be an object path");
        } else if (j.contains("fps")) {
            at.Fps(j["fps"]);
        } else if (j.contains("sync")) {
            if (!j["sync"].is_number_unsigned()) at.Fail("\"sync\" must be a collider's serial (0: all)");
        } else if (j.contains("driver")) {
            if (!j["driver"].is_object()) at.Fail("\"driver\" must be a command object");
        } else if (j.contains("end") || j.contains("check")) {
            // Both kinds have the same shape. The hashes of a "check" are parsed here only to
            // validate them, and PlayBack parses them again.
            const char* kind = j.contains("end") ? "end" : "check";
            const Json& e = j[kind];
            EndState state;
            if (!e.is_object() || !ParseHex(at.Member(e, "profile"), state.profile) ||
                !ParseHex(at.Member(e, "scene"), state.scene))
                at.Fail(std::string("\"") + kind +
                        "\" needs \"profile\" and \"scene\" hashes (16 hex digits)");
            state.frame = steps;
            if (j.contains("end")) {
                r.end = state;
                r.hasEnd = true;
                // The end state is kept apart from the lines, as PlayBack compares it after the
                // last of them.
                continue;
            }
        } else {
            // The object iterates in key order, so "frame" may come first or second; the message
            // names the other member.
            at.Fail("unknown input " +
                    Dump(j.begin().key() == "frame" ? std::next(j.begin()).key() : j.begin().key()));
        }
        r.lines.push_back({number, std::move(j)});
    }
    // A file without an end line is accepted, since a session that stopped early leaves one.
    if (!header) Bad(file, number, "empty: no header line");
    return r;
}

// Sets the recorded keys over what the store holds and removes none, so the world should start
// with an empty profile.
void Recording::LoadProfile(World& world) const {
    ProfileStore& p = world.prefs();
    for (const Json& e : profile) {
        const std::string key = e["key"].get<std::string>();
        if (e.contains("int"))
            p.SetInt(key, e["int"].get<int>());
        else
            p.SetString(key, e["string"].get<std::string>());
    }
    p.Commit();
}

// ------------------------------------------------------------------ playing back

int PlayBack(World& world, const Recording& recording, std::ostream& out, std::ostream& err) {
    World::Scope scope(world);
    UiSystem* ui = world.GetService<UiSystem>();
    FpsInputState& fps = world.Service<FpsInputState>();
    Physics* physics = world.GetService<Physics>();
    // Made at the first "driver" line and kept, so later commands go to the same driver.
    std::unique_ptr<Driver> driver;
    int astray = 0;          // inputs that found nothing to reach: the replay went another way
    int divergedAt = 0;      // the line of the first check that did not hold
    int64_t divergedBy = 0;  // and its frame
    auto stray = [&](int line, const std::string& what) {
        // Every stray input is counted but only the first ten are printed: with 12, ten lines
        // appear and the summary says 12.
        if (astray++ < 10) err << recording.file.string() << ":" << line << ": " << what << "\n";
    };
    for (const Recording::Line& line : recording.lines) {
        const Json& j = line.value;
        if (j.contains("step")) {
            world.Step(j["step"].get<double>());
        } else if (j.contains("check")) {
            // Once one check has failed the later ones are skipped, which keeps the first line and
            // frame for the report.
            if (divergedAt) continue;
            const EndState now = EndStateOf(world);
            // The results of ParseHex are ignored because Read has already parsed these hashes.
            uint64_t profile = 0, scene = 0;
            ParseHex(j["check"]["profile"], profile);
            ParseHex(j["check"]["scene"], scene);
            if (now.profile != profile || now.scene != scene) {
                divergedAt = line.number;
                divergedBy = now.frame;
            }
        } else if (j.contains("fps")) {
            ApplyFps(j["fps"], fps);
        } else if (j.contains("sync")) {
            if (physics) physics->SyncAsTold(j["sync"].get<uint64_t>());
        } else if (j.contains("screen")) {
            if (ui) ui->SetScreenSize(j["screen"][0].get<float>(), j["screen"][1].get<float>());
        } else if (j.contains("pointer")) {
            if (!ui) continue;
            const Json& p = j["pointer"];
            const Vector2 at{p["at"][0].get<float>(), p["at"][1].get<float>()};
            const int id = p["id"].get<int>();
            if (p["phase"] == "down")
                ui->PointerDown(id, at);
            else if (p["phase"] == "move")
                ui->PointerMove(id, at);
            else
                ui->PointerUp(id, at);
        } else if (j.contains("click")) {
            const std::string path = j["click"].get<std::string>();
            GameObject* o = world.Find(path);
            Selectable* control = o ? o->GetComponent<Selectable>() : nullptr;
            // A missing control does not stop the replay; the remaining inputs still run, and the
            // count is reported at the end.
            if (!control || !ui)
                stray(line.number, "no control at " + path + " to tap");
            else
                ui->Click(*control);
        } else if (j.contains("driver")) {
            if (!driver) {
                driver = std::make_unique<Driver>(world, 1.0 / 60.0);
            }
            driver->Handle(j["driver"]);
        }
    }
    const EndState now = EndStateOf(world);
    out << "replay: " << Describe(now) << "\n";
    if (astray) err << "replay: " << astray << " input" << (astray == 1 ? "" : "s") << " reached nothing\n";
    // A failed check decides the result even if the end states agree again. Stray inputs alone do
    // not change the exit code.
    if (divergedAt) {
        out << "replay: went another way than the recording by frame " << divergedBy << " (the check at "
            << recording.file.string() << ":" << divergedAt << ")\n";
        return 1;
    }
    // With no end state to compare, the checks that held are enough for success.
    if (!recording.hasEnd) {
        out << "replay: the recording has no end state (the session stopped during frame " << now.frame
            << ")\n";
        return 0;
    }
    if (now == recording.end) {
        out << "replay: the same end state as the recording\n";
        return 0;
    }
    out << "replay: the recording ended with " << Describe(recording.end) << "; this replay differs\n";
    return 1;
}

}  // namespace ss
