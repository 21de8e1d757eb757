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
    EXPECT_EQ(record.calls().front().args["n"], record.firstIndex());
    EXPECT_EQ(record.calls().back().args["n"], total - 1);

    std::ifstream in(dir / "events.jsonl");
    size_t lines = 0;
    for (std::string l; std::getline(in, l);) ++lines;
    EXPECT_EQ(lines, total);
}

}  // namespace
}  // namespace ss
