#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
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

// A line of the kept history, valid until the next line is written.
struct LogLineView {
    LogLevel level;
    std::string_view text;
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
    // The line made of `parts` in order, written without building it first: a line written every
    // frame allocates nothing.
    void Write(LogLevel level, std::initializer_list<std::string_view> parts);
    void Info(std::initializer_list<std::string_view> parts) { Write(LogLevel::Info, parts); }

    int AddSink(Sink sink, LogLevel minLevel = LogLevel::Debug);
    void RemoveSink(int id);
    Log();
    // Every line is also kept (the last 10000 to 20000) so tools can read the log back: line `i`
    // of historySize(), 0 the oldest, is line historyStart() + i of all lines ever written.
    size_t historyStart() const { return historyStart_; }
    size_t historySize() const { return older_.lines.size() + newer_.lines.size(); }
    LogLineView historyLine(size_t i) const;

private:
    struct SinkEntry {
        int id;
        LogLevel minLevel;
        Sink sink;
    };
    // The history in two halves, each its lines' text end to end. When the newer half is full the
    // older one is dropped and its memory takes the next lines, so keeping a line allocates
    // nothing once both halves have grown.
    struct Half {
        std::string text;
        struct Line {
            LogLevel level;
            uint32_t at, size;
        };
        std::vector<Line> lines;
    };
    void Keep(LogLevel level, std::initializer_list<std::string_view> parts);
    void Deliver(LogLevel level, std::initializer_list<std::string_view> parts);

    std::vector<SinkEntry> sinks_;
    Half older_, newer_;
    size_t historyStart_ = 0;  // index of the oldest kept line among all lines ever written
    LogLine sinkLine_;         // the line handed to the sinks, its memory kept
    bool delivering_ = false;
    int nextSinkId_ = 1;
};

// Writes lines to a stream (standard error by default) with their level.
Log::Sink StreamSink(std::FILE* out);

}  // namespace ss
