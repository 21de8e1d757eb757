#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace ss {

namespace {
constexpr size_t kHistoryLimit = 20000;
}

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::ContentError(std::string_view where, std::string_view what) {
    std::string text = "content error: ";
    text += where;
    text += ": ";
    text += what;
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    for (size_t i = 0; i < sinks_.size(); ++i) {
        if (level >= sinks_[i].minLevel) sinks_[i].sink(line);
    }
    if (history_.size() >= kHistoryLimit) {
        size_t drop = kHistoryLimit / 2;
        history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(drop));
        historyStart_ += drop;
    }
    history_.push_back(std::move(line));
}

int Log::AddSink(Sink sink, LogLevel minLevel) {
    sinks_.push_back({nextSinkId_, minLevel, std::move(sink)});
    return nextSinkId_++;
}

void Log::RemoveSink(int id) {
    sinks_.erase(
        std::remove_if(sinks_.begin(), sinks_.end(), [id](const SinkEntry& e) { return e.id == id; }),
        sinks_.end());
}

Log::Sink StreamSink(std::FILE* out) {
    return [out](const LogLine& line) {
        std::fprintf(out, "[%s] %s\n", LogLevelName(line.level), line.text.c_str());
        std::fflush(out);
    };
}

}  // namespace ss
