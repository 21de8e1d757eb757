#pragma once
// A local stand-in for the analytics service: initialisation and progression events, kept in an
// inspectable record.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "framework/services/service_record.h"

namespace ss {

enum class ProgressionStatus { Start, Complete, Fail };
const char* ProgressionStatusName(ProgressionStatus status);  // "start", "complete", "fail"

class AnalyticsService : public WorldService {
public:
    explicit AnalyticsService(World& world) : world_(world), record_(world, "analytics") {}

    void Initialize();
    bool initialized() const { return initialized_; }
    // Recorded even before Initialize (with a warning), so a boot-order slip shows in the record.
    void NewProgressionEvent(ProgressionStatus status, std::string_view text);

    struct Progression {
        ProgressionStatus status;
        std::string text;
    };
    const std::vector<Progression>& progressionEvents() const { return progression_; }

    const std::vector<ServiceCall>& calls() const { return record_.calls(); }
    const ServiceRecord& record() const { return record_; }
    bool SetEventsFile(const std::filesystem::path& path) { return record_.SetEventsFile(path); }

private:
    World& world_;
    ServiceRecord record_;
    bool initialized_ = false;
    std::vector<Progression> progression_;
};

}  // namespace ss
