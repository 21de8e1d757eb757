/*
 * Hands each written line first to the sinks whose level admits it, then appends it to a history
 * kept in two halves. The text travels as parts, joined in a reused buffer for sinks and end to
 * end in the newer half for the history. Because delivery comes first, a line a sink writes while
 * being called is kept ahead of the line that caused it.
 */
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
    // Reached only by a value outside the four named levels.
    return "?";
}

void Log::ContentError(std::string_view where, std::string_view what) {
    // For example, "door" and "no key" give "content error: door: no key".
    std::string text = "content error: ";
    text += where;
    text += ": ";
    text += what;
    Write(LogLevel::Error, text);
}

Log::Log() {
    // Room for a half's lines and their usual length, taken once (pages are touched as written).
    for (Half* h : {&older_, &newer_}) {
        h->lines.reserve(kHistoryLimit / 2);
        // 10000 lines at 64 bytes reserve 640000 bytes for each half; longer lines simply make the
        // string grow.
        h->text.reserve(kHistoryLimit / 2 * 64);
    }
}

void Log::Write(LogLevel level, std::string_view text) {
    Write(level, {text});
}

void Log::Write(LogLevel level, std::initializer_list<std::string_view> parts) {
    Deliver(level, parts);
    Keep(level, parts);
}

void Log::Deliver(LogLevel level, std::initializer_list<std::string_view> parts) {
    bool any = false;
    // Checked before joining, so a line no sink wants costs no copying.
    for (const SinkEntry& s : sinks_) any = any || level >= s.minLevel;
    if (!any) return;
    // A sink that writes to the log gets its own line rather than the one being delivered.
    LogLine nested;
    LogLine& line = delivering_ ? nested : sinkLine_;
    const bool outer = !delivering_;
    delivering_ = true;
    line.level = level;
    line.text.clear();
    for (std::string_view p : parts) line.text += p;
    for (size_t i = 0; i < sinks_.size(); ++i) {
        if (level >= sinks_[i].minLevel) sinks_[i].sink(line);
    }
    // Only the outermost call clears the flag, so further writes from the same sink still leave
    // the shared line alone.
    if (outer) delivering_ = false;
}

void Log::Keep(LogLevel level, std::initializer_list<std::string_view> parts) {
    if (newer_.lines.size() >= kHistoryLimit / 2) {
        // The first swap drops an empty half and adds 0; later swaps drop 10000 lines and move the
        // start by as many.
        historyStart_ += older_.lines.size();
        std::swap(older_, newer_);
        newer_.lines.clear();
        newer_.text.clear();
    }
    // The offset is taken before the parts are appended and the size after. Offsets stay right
    // when the string moves as it grows.
    Half::Line l{level, static_cast<uint32_t>(newer_.text.size()), 0};
    for (std::string_view p : parts) newer_.text += p;
    l.size = static_cast<uint32_t>(newer_.text.size() - l.at);
    newer_.lines.push_back(l);
}

LogLineView Log::historyLine(size_t i) const {
    const Half& h = i < older_.lines.size() ? older_ : newer_;
    const Half::Line& l = h.lines[i < older_.lines.size() ? i : i - older_.lines.size()];
    return {l.level, std::string_view(h.text).substr(l.at, l.size)};
}

int Log::AddSink(Sink sink, LogLevel minLevel) {
    sinks_.push_back({nextSinkId_, minLevel, std::move(sink)});
    return nextSinkId_++;
}

void Log::RemoveSink(int id) {
    // An unknown id removes nothing.
    sinks_.erase(
        std::remove_if(sinks_.begin(), sinks_.end(), [id](const SinkEntry& e) { return e.id == id; }),
        sinks_.end());
}

// The sink holds the pointer without closing it, so the stream must stay open while the sink is in
// use.
Log::Sink StreamSink(std::FILE* out) {
    return [out](const LogLine& line) {
        std::fprintf(out, "[%s] %s\n", LogLevelName(line.level), line.text.c_str());
        std::fflush(out);
    };
}

}  // namespace ss
