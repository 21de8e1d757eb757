#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ss {

enum class LogLevel { Debug, Info, Warning, Error };
const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

// The engine log of one world. Sinks receive every line at or above their level.
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    // A fault in the content (a bad index, a missing object): logged as an error with a fixed prefix.
    void ContentError(std::string_view where, std::string_view what);
    void Write(LogLevel level, std::string_view text);

    int AddSink(Sink sink, LogLevel minLevel = LogLevel::Debug);
    void RemoveSink(int id);
    // Every line is also kept (up to a limit) so tools can read the log back.
    const std::vector<LogLine>& history() const { return history_; }
    size_t historyStart() const { return historyStart_; }

private:
    struct SinkEntry {
        int id;
        LogLevel minLevel;
        Sink sink;
    };
    std::vector<SinkEntry> sinks_;
    std::vector<LogLine> history_;
    size_t historyStart_ = 0;  // index of history_[0] among all lines ever written
    int nextSinkId_ = 1;
};

// Writes lines to a stream (standard error by default) with their level.
Log::Sink StreamSink(std::FILE* out);

}  // namespace ss
