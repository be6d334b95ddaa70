/*
 * Checks how the Firebase adapter converts event parameters and where its events end up. The
 * conversion is tested as a plain function, while the sending tests use AnalyticsFixture to read
 * back both the analytics file and the captured log. Together they cover events with parameters,
 * with an empty set and with none, and the editor case in which nothing is written.
 */
#include "analytics/FirebaseAnalyticAdapter.h"

#include "AnalyticsFixture.h"
#include "platform/os/Files.h"

namespace rs::AnalyticTools {
namespace {

using FirebaseAnalyticAdapterTest = test::AnalyticsFixture;

// The values are set with their types mixed, so the expected list can only come from grouping by
// type. Within a group the order of setting remains: i1 before i2, although b2 and s2 were set
// between them.
TEST(FirebaseAnalyticAdapterConversion, IntegersThenBooleansThenFloatsThenStringsEachInItsOrder) {
    AnalyticParameters parameters;
    parameters.SetValue("s1", "x");
    parameters.SetValue("f1", 0.1f);
    parameters.SetValue("b1", true);
    parameters.SetValue("i1", -5);
    parameters.SetValue("s2", "y");
    parameters.SetValue("b2", false);
    // The lowest 32-bit value shows that integers keep their sign and size when they are widened.
    parameters.SetValue("i2", std::numeric_limits<int32_t>::min());
    EXPECT_EQ(FirebaseAnalyticAdapter::ConvertParameters(parameters),
              (std::vector<AnalyticsParameter>{
                  AnalyticsParameter::Integer("i1", -5),
                  AnalyticsParameter::Integer("i2", -2147483648LL),
                  AnalyticsParameter::String("b1", "True"),
                  AnalyticsParameter::String("b2", "False"),
                  AnalyticsParameter::Double("f1", static_cast<double>(0.1f)),
                  AnalyticsParameter::String("s1", "x"),
                  AnalyticsParameter::String("s2", "y"),
              }));
    EXPECT_TRUE(FirebaseAnalyticAdapter::ConvertParameters(AnalyticParameters{}).empty());
}

// Three events separate the cases: filled parameters, an empty set and no set at all.
TEST_F(FirebaseAnalyticAdapterTest, LogsWithTheClientThenWritesTheSendLine) {
    FirebaseAnalyticAdapter adapter;
    AnalyticParameters parameters;
    parameters.SetValue("State", "Start");
    parameters.SetValue("Number", 3);
    adapter.Send(AnalyticEvent("Level_Start", parameters));
    adapter.Send(AnalyticEvent("Empty", AnalyticParameters{}));
    adapter.Send(AnalyticEvent("Bare"));

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "Level_Start");
    // Number comes first although State was set first, because integers are placed ahead of
    // strings.
    EXPECT_EQ(lines[0]["params"], nlohmann::json::parse(R"([{"name": "Number", "type": "int", "value": 3},
                                                             {"name": "State", "type": "string", "value": "Start"}])"));
    // An empty parameter set still goes as an (empty) array; an event without parameters by name alone.
    EXPECT_EQ(lines[1]["params"], nlohmann::json::array());
    EXPECT_FALSE(lines[2].contains("params"));
    EXPECT_EQ(lines[2]["event"], "Bare");

    std::vector<std::string> logged;
    for (const auto& [level, text] : engine.LogLines()) {
        logged.push_back(text);
    }
    // The service's own line for every event; once, first, where the events really go.
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "Analytics: events are written to " + AnalyticsClient::FilePath() +
                              " (one JSON line each); nothing is sent to an outside analytics service",
                          "Send event Level_Start to Firebase", "Send event Empty to Firebase",
                          "Send event Bare to Firebase"}));
}

TEST_F(FirebaseAnalyticAdapterTest, InsideTheEditorNothingIsSent) {
    // Needs no reset here, since the fixture's destructor clears the override and restores the
    // build flag.
    FirebaseAnalyticAdapter::OverrideIsEditor(true);
    FirebaseAnalyticAdapter adapter;
    rs::Log::SetDevelopmentBuild(true);
    adapter.Send(AnalyticEvent("Level_Start", AnalyticParameters{}));
    // The second event goes out with the development flag off. Exactly one log line is expected
    // for the two events, so the editor notice must come from the first alone.
    rs::Log::SetDevelopmentBuild(false);
    adapter.Send(AnalyticEvent("Level_End"));

    EXPECT_FALSE(rs::Files::Exists(AnalyticsClient::FilePath()));
    ASSERT_EQ(engine.LogLines().size(), 1u);
    EXPECT_EQ(engine.LogLines()[0].second, "<color=purple>FirebaseAnalytic not work in editor</color>");
}

} // namespace
} // namespace rs::AnalyticTools
