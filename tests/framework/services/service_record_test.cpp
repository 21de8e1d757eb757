#include "framework/services/service_record.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/world_fixture.h"

namespace ss {
namespace {

class ServiceRecordTest : public test::WorldFixture {};

// A long run records calls every mission; memory keeps only the latest, the events file all of them.
TEST_F(ServiceRecordTest, KeepsTheLatestCallsInMemoryAndEveryCallInTheFile) {
    test::TempDir dir;
    ServiceRecord record(world(), "analytics");
    ASSERT_TRUE(record.SetEventsFile(dir / "events.jsonl"));
    const size_t total = 5 * ServiceRecord::kLimit + 7;
    for (size_t i = 0; i < total; ++i) record.Add("Call", {{"n", i}});
    EXPECT_LE(record.calls().size(), 2 * ServiceRecord::kLimit);
    EXPECT_GE(record.calls().size(), ServiceRecord::kLimit);
    EXPECT_EQ(record.endIndex(), total);
    EXPECT_EQ(record.firstIndex() + record.calls().size(), total);
    EXPECT_EQ(record.calls().front().args()["n"], record.firstIndex());
    EXPECT_EQ(record.calls().back().args()["n"], total - 1);

    std::ifstream in(dir / "events.jsonl");
    size_t lines = 0;
    for (std::string l; std::getline(in, l);) ++lines;
    EXPECT_EQ(lines, total);
}

// Entries keep their texts within a fixed room; a long text spills over and reads back whole, in memory
// and in the file, with every kind of value as it was given.
TEST_F(ServiceRecordTest, ValuesAndLongTextsReadBackAsGiven) {
    test::TempDir dir;
    ServiceRecord record(world(), "analytics");
    ASSERT_TRUE(record.SetEventsFile(dir / "events.jsonl"));
    const std::string longText(300, 'x');
    record.Add("Short",
               {{"flag", true}, {"count", -3}, {"size", size_t{7}}, {"ratio", 0.25}, {"text", "abc"}});
    record.Add("Long", {{"text", longText}, {"after", "end"}});
    ASSERT_EQ(record.calls().size(), 2u);
    EXPECT_EQ(record.calls()[0].args(),
              (Json{{"flag", true}, {"count", -3}, {"size", 7}, {"ratio", 0.25}, {"text", "abc"}}));
    EXPECT_EQ(record.calls()[1].call(), "Long");
    EXPECT_EQ(record.calls()[1].args(), (Json{{"text", longText}, {"after", "end"}}));
    EXPECT_EQ(record.calls()[1].service(), "analytics");

    std::ifstream in(dir / "events.jsonl");
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(Json::parse(second), (Json{{"service", "analytics"},
                                         {"call", "Long"},
                                         {"args", {{"text", longText}, {"after", "end"}}},
                                         {"frame", world().time().frameCount}}));

    EXPECT_THROW(record.Add("Many", {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}, {"g", 7}}),
                 std::invalid_argument);
    EXPECT_EQ(record.calls().size(), 2u);
}

}  // namespace
}  // namespace ss
