#pragma once
// The inspectable trail of the ad and analytics stand-ins: every call and notification, in memory
// and, when a file is set, as one JSON line each. A call is kept as plain values in an entry of
// fixed size (its strings within the entry), in room reserved when the record is made, so recording
// costs no allocation; the JSON of its arguments is made when it is read.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/reflection.h"

namespace ss {

class World;

// One argument of a recorded call: a key and a plain value (true/false, a number or a text).
class ServiceArg {
public:
    template <class T>
    ServiceArg(std::string_view key, const T& value) : key_(key) {
        if constexpr (std::is_same_v<T, bool>) {
            kind_ = Kind::Bool;
            int_ = value ? 1 : 0;
        } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
            kind_ = Kind::Int;
            int_ = static_cast<int64_t>(value);
        } else if constexpr (std::is_integral_v<T>) {
            kind_ = Kind::Unsigned;
            int_ = static_cast<int64_t>(static_cast<uint64_t>(value));
        } else if constexpr (std::is_floating_point_v<T>) {
            kind_ = Kind::Float;
            float_ = static_cast<double>(value);
        } else {
            static_assert(std::is_convertible_v<const T&, std::string_view>, "a bool, a number or a text");
            kind_ = Kind::Text;
            text_ = std::string_view(value);
        }
    }

private:
    friend class ServiceCall;
    enum class Kind : uint8_t { Bool, Int, Unsigned, Float, Text };
    std::string_view key_;
    Kind kind_ = Kind::Bool;
    int64_t int_ = 0;
    double float_ = 0;
    std::string_view text_;
};

class ServiceCall {
public:
    static constexpr size_t kMaxArgs = 6;

    std::string_view service() const { return service_; }  // "ads" or "analytics"
    std::string_view call() const {
        return Text(0, callLength_);
    }  // the operation, or "on..." for a notification
    int64_t frame() const { return frame_; }
    Json args() const;  // always an object
    // The events file's line: {"service", "call", "args", "frame"}.
    Json ToJson() const;

private:
    friend class ServiceRecord;
    // Throws std::invalid_argument for more than kMaxArgs arguments.
    void Set(std::string_view service, std::string_view call, std::initializer_list<ServiceArg> args,
             int64_t frame);
    uint32_t Append(std::string_view s);
    std::string_view Text(uint32_t at, uint32_t length) const;

    struct Arg {
        ServiceArg::Kind kind;
        uint32_t key, keyLength;  // within the text
        uint32_t text, textLength;
        int64_t int_;
        double float_;
    };
    // The call's name, keys and texts, one after another: in the entry when they fit, else (a long
    // progression text) all in `spill_`.
    static constexpr size_t kInline = 112;
    std::string_view service_;
    int64_t frame_ = 0;
    uint32_t callLength_ = 0, length_ = 0, argCount_ = 0;
    Arg args_[kMaxArgs];
    char inline_[kInline];
    std::string spill_;
};

class ServiceRecord {
public:
    ServiceRecord(World& world, std::string service);

    // Throws std::invalid_argument for more than ServiceCall::kMaxArgs arguments.
    void Add(std::string_view call, std::initializer_list<ServiceArg> args = {});
    // The latest calls: a long run keeps only the last kLimit..2*kLimit of them in memory (the events
    // file has them all). calls()[i] is call number firstIndex() + i of the run.
    static constexpr size_t kLimit = 2000;
    const std::vector<ServiceCall>& calls() const { return calls_; }
    size_t firstIndex() const { return dropped_; }
    size_t endIndex() const { return dropped_ + calls_.size(); }
    // Calls named `call`, in order.
    std::vector<const ServiceCall*> Named(std::string_view call) const;

    // Appends every later entry to `path` as a JSON line. Logs an error naming the path and returns
    // false if the file cannot be opened; the in-memory record goes on either way.
    bool SetEventsFile(const std::filesystem::path& path);

private:
    World& world_;
    std::string service_;
    std::vector<ServiceCall> calls_;  // 2 * kLimit reserved
    size_t dropped_ = 0;
    std::ofstream out_;
    std::filesystem::path outPath_;
};

}  // namespace ss
