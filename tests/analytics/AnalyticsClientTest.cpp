/*
 * Checks the file AnalyticsClient writes, one JSON object per line, by logging events and reading
 * the lines back through the fixture. The tests cover typed values, values JSON cannot express,
 * and a file that cannot be written. The last one depends on its order of steps, since it counts
 * errors across failure, recovery and renewed failure.
 */
#include "analytics/AnalyticsClient.h"

#include "AnalyticsFixture.h"

#include <chrono>
#include <filesystem>
#include <limits>

namespace rs {
namespace {

using AnalyticsClientTest = test::AnalyticsFixture;

// Uses the system clock in whole milliseconds since the epoch, so the result can be compared with
// timestamp_ms.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST_F(AnalyticsClientTest, EachEventIsOneTimestampedLineWithTypedParameters) {
    // Taken before and after the calls to bracket the timestamps; the bounds are inclusive because
    // all of it may fall within one millisecond.
    const int64_t before = NowMs();
    // 2^40 + 1 is 1099511627777, too large for 32 bits, so a narrowing on the way to the file
    // would show.
    AnalyticsClient::LogEvent("Typed", {AnalyticsParameter::Integer("big", (int64_t{1} << 40) + 1),
                                        AnalyticsParameter::Integer("negative", -3),
                                        AnalyticsParameter::Double("ratio", 0.1),
                                        AnalyticsParameter::Double("whole", 2.0),
                                        AnalyticsParameter::String("text", "a \"quoted\"\nline\t\\ é")});
    AnalyticsClient::LogEvent("Bare");
    const int64_t after = NowMs();

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) {
        ASSERT_TRUE(line["timestamp_ms"].is_number_integer());
        EXPECT_GE(line["timestamp_ms"].get<int64_t>(), before);
        EXPECT_LE(line["timestamp_ms"].get<int64_t>(), after);
    }
    const auto& params = lines[0]["params"];
    ASSERT_EQ(params.size(), 5u);
    EXPECT_EQ(params[0]["type"], "int");
    EXPECT_TRUE(params[0]["value"].is_number_integer());
    EXPECT_EQ(params[0]["value"].get<int64_t>(), (int64_t{1} << 40) + 1);
    EXPECT_EQ(params[1]["value"].get<int64_t>(), -3);
    EXPECT_EQ(params[2]["type"], "double");
    // Exact equality is intended: the written text must read back as the same double.
    EXPECT_EQ(params[2]["value"].get<double>(), 0.1);
    // A whole double stays a double in the type tag even though JSON writes it as 2.0.
    EXPECT_EQ(params[3]["type"], "double");
    EXPECT_EQ(params[3]["value"].get<double>(), 2.0);
    EXPECT_EQ(params[4]["type"], "string");
    EXPECT_EQ(params[4]["value"], "a \"quoted\"\nline\t\\ é");
    EXPECT_EQ(lines[1]["event"], "Bare");
    // An event without parameters leaves the key out altogether instead of writing an empty list.
    EXPECT_FALSE(lines[1].contains("params"));
}

TEST_F(AnalyticsClientTest, NonFiniteDoublesAndBrokenTextStillGiveValidJson) {
    AnalyticsClient::LogEvent(
        "Odd", {AnalyticsParameter::Double("progress", std::numeric_limits<double>::infinity()),
                AnalyticsParameter::Double("low", -std::numeric_limits<double>::infinity()),
                AnalyticsParameter::Double("none", std::numeric_limits<double>::quiet_NaN()),
                AnalyticsParameter::String("bytes", std::string("ok\xff\xfe"))});
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    const auto& params = lines[0]["params"];
    // JSON has no infinity or NaN, so the value becomes null and the "nonfinite" key tells the
    // three cases apart, while the type stays "double".
    const char* expected[] = {"inf", "-inf", "nan"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(params[i]["type"], "double");
        EXPECT_TRUE(params[i]["value"].is_null());
        EXPECT_EQ(params[i]["nonfinite"], expected[i]);
    }
    // Neither 0xFF nor 0xFE can occur in UTF-8. Each is replaced by its own U+FFFD, the bytes EF
    // BF BD, so the 4-byte input becomes 8 bytes with "ok" intact.
    EXPECT_EQ(params[3]["value"], "ok\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(AnalyticsClientTest, AnUnwritableFileLogsOneErrorDropsEventsAndRecovers) {
    // A folder where the file should be: no write can succeed, whoever runs the test.
    std::filesystem::create_directory(AnalyticsClient::FilePath());
    for (int i = 0; i < 3; ++i) {
        AnalyticsClient::LogEvent("Lost", {AnalyticsParameter::Integer("i", i)});
    }
    // Three failed writes give a single error, and its text must contain the path.
    ASSERT_EQ(engine.Errors().size(), 1u);
    EXPECT_NE(engine.Errors()[0].find(AnalyticsClient::FilePath()), std::string::npos) << engine.Errors()[0];

    std::filesystem::remove(AnalyticsClient::FilePath());
    AnalyticsClient::LogEvent("Kept");
    const auto lines = Lines();
    // Only "Kept" is in the file: the three lost events were dropped, not held back for a later
    // write.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "Kept");
    EXPECT_EQ(engine.Errors().size(), 1u);

    // A new failure after a success is reported again.
    std::filesystem::remove(AnalyticsClient::FilePath());
    std::filesystem::create_directory(AnalyticsClient::FilePath());
    AnalyticsClient::LogEvent("LostAgain");
    EXPECT_EQ(engine.Errors().size(), 2u);
}

} // namespace
} // namespace rs
