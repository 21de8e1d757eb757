#pragma once
// The inspectable trail of the ad and analytics stand-ins: every call and notification, in memory
// and, when a file is set, as one JSON line each.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflection.h"

namespace ss {

class World;

struct ServiceCall {
    std::string service;  // "ads" or "analytics"
    std::string call;     // the operation, or "on..." for a notification the service sent
    Json args;            // always an object
    int64_t frame = 0;
};

class ServiceRecord {
public:
    ServiceRecord(World& world, std::string service) : world_(world), service_(std::move(service)) {}

    void Add(std::string call, Json args = Json::object());
    // The latest calls: a long run keeps only the last kLimit..2*kLimit of them in memory (the events
    // file has them all). calls()[i] is call number firstIndex() + i of the run.
    static constexpr size_t kLimit = 2000;
    const std::deque<ServiceCall>& calls() const { return calls_; }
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
    std::deque<ServiceCall> calls_;
    size_t dropped_ = 0;
    std::ofstream out_;
    std::filesystem::path outPath_;
};

}  // namespace ss
