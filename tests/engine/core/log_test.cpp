/*
 * Writes lines to a log and checks what its sinks receive and what its history keeps. The cases
 * cover level filtering, dropping old lines at capacity, and a sink that logs while a line is
 * being delivered. History is read by index from the oldest kept line.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ss {
namespace {

std::vector<std::string> Kept(const Log& log) {
    std::vector<std::string> out;
    for (size_t i = 0; i < log.historySize(); ++i) out.emplace_back(log.historyLine(i).text);
    return out;
}

TEST(LogTest, LinesMadeOfPartsReachSinksAndHistoryWhole) {
    Log log;
    std::vector<std::string> seen;
    // The level limits this sink alone; the Debug line below still enters the history.
    log.AddSink([&](const LogLine& l) { seen.push_back(l.text); }, LogLevel::Info);
    log.Info({"Follow ", "True", " Shoot ", "False"});
    log.Debug("below the sink");
    log.Warning("plain");
    EXPECT_EQ(seen, (std::vector<std::string>{"Follow True Shoot False", "plain"}));
    EXPECT_EQ(Kept(log), (std::vector<std::string>{"Follow True Shoot False", "below the sink", "plain"}));
    EXPECT_EQ(log.historyLine(1).level, LogLevel::Debug);
}

TEST(LogTest, HistoryDropsTheOlderHalfWhenFull) {
    Log log;
    for (int i = 0; i < 20000; ++i) log.Info("line " + std::to_string(i));
    EXPECT_EQ(log.historyStart(), 0u);
    EXPECT_EQ(log.historySize(), 20000u);
    log.Info("line 20000");
    EXPECT_EQ(log.historyStart(), 10000u);
    ASSERT_EQ(log.historySize(), 10001u);
    EXPECT_EQ(log.historyLine(0).text, "line 10000");
    EXPECT_EQ(log.historyLine(10000).text, "line 20000");
    // The memory of the dropped half takes the next lines.
    for (int i = 20001; i < 30001; ++i) log.Info("line " + std::to_string(i));
    EXPECT_EQ(log.historyStart(), 20000u);
    EXPECT_EQ(log.historyLine(0).text, "line 20000");
    EXPECT_EQ(log.historyLine(log.historySize() - 1).text, "line 30000");
}

TEST(LogTest, ASinkWritingALineLeavesTheLineBeingDeliveredAlone) {
    Log log;
    std::vector<std::string> first, second;
    log.AddSink([&](const LogLine& l) {
        first.push_back(l.text);
        // The comparison ends the recursion, since the inner line has a different text.
        if (l.text == "outer line, long enough to be on the heap") log.Info("from the sink");
    });
    log.AddSink([&](const LogLine& l) { second.push_back(l.text); });
    log.Info("outer line, long enough to be on the heap");
    EXPECT_EQ(first,
              (std::vector<std::string>{"outer line, long enough to be on the heap", "from the sink"}));
    // The inner line is delivered and stored completely before the outer one reaches the second
    // sink, hence the reversed order here and in the history.
    EXPECT_EQ(second,
              (std::vector<std::string>{"from the sink", "outer line, long enough to be on the heap"}));
    EXPECT_EQ(Kept(log),
              (std::vector<std::string>{"from the sink", "outer line, long enough to be on the heap"}));
}

}  // namespace
}  // namespace ss
