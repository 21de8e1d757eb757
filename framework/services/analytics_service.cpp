/*
 * Keeps each progression event twice: in the service record with its status as text, and in a
 * typed list in order of arrival.
 */
#include "framework/services/analytics_service.h"

namespace ss {

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    // Reached only by a value outside the enum.
    return "?";
}

void AnalyticsService::Initialize() {
    record_.Add("Initialize");
    // Tested before the flag is set, so the first call gives no warning.
    if (initialized_) world_.log().Warning("analytics: Initialize called again");
    initialized_ = true;
}

void AnalyticsService::NewProgressionEvent(ProgressionStatus status, std::string_view text) {
    record_.Add("NewProgressionEvent", {{"status", ProgressionStatusName(status)}, {"text", text}});
    if (!initialized_)
        world_.log().Warning("analytics: progression event \"" + std::string(text) + "\" before Initialize");
    progression_.push_back({status, std::string(text)});
}

}  // namespace ss
