/*
 * Checks that AnalyticSystem passes each event to its sinks in list order and writes a log line
 * only in development builds. Recording sinks append to one shared journal, so a single comparison
 * covers both content and order. Each test sets the build flag first, because the logging depends
 * on it.
 */
#include "analytics/AnalyticSystem.h"

#include "AnalyticsFixture.h"

#include <memory>

namespace rs::AnalyticTools {
namespace {

// Records every event it is sent, with the sink's own label, into a shared journal.
class RecordingAdapter : public IAnalyticAdapter {
public:
    // The journal is held by reference, so it must outlive the adapter; the tests declare it
    // before the system.
    RecordingAdapter(std::string label, std::vector<std::string>& journal)
        : label_(std::move(label)), journal_(journal) {}
    void Send(const AnalyticEvent& analyticEvent) override {
        const AnalyticParameters* parameters = analyticEvent.Parameters();
        // -1 stands for an event without parameters, which keeps it apart from one with an empty
        // set, recorded as 0.
        journal_.push_back(label_ + ":" + analyticEvent.Name() + ":" +
                           std::to_string(parameters ? parameters->NumberOfParameters() : -1));
    }

private:
    std::string label_;
    std::vector<std::string>& journal_;
};

using AnalyticSystemTest = test::AnalyticsFixture;

TEST_F(AnalyticSystemTest, SendsToEverySinkInListOrderAndLogsTheEventInDevelopmentBuilds) {
    rs::Log::SetDevelopmentBuild(true);
    std::vector<std::string> journal;
    // The null entry in the middle must be dropped: two handlers remain, and "b" still gets its
    // events.
    AnalyticSystem system({std::make_shared<RecordingAdapter>("a", journal), nullptr,
                           std::make_shared<RecordingAdapter>("b", journal)});
    EXPECT_EQ(system.AllAnalyticHandlers().size(), 2u);

    AnalyticParameters parameters;
    parameters.SetValue("a", "b");
    system.SendViaAllHandlers(AnalyticEvent("Level_Start", parameters));
    system.SendViaAllHandlers(AnalyticEvent("Ping"));
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:Level_Start:1", "b:Level_Start:1", "a:Ping:-1", "b:Ping:-1"}));

    // One line per event, not per sink: two events to two sinks give four journal entries but two
    // log lines. The two forms differ, as only an event with parameters has its name in bold and a
    // "Params" part.
    ASSERT_EQ(engine.LogLines().size(), 2u);
    EXPECT_EQ(
        engine.LogLines()[0].second,
        "<color=yellow><b>Analytic System</b></color>: Sending event <b>Level_Start</b> to all listeners. "
        "Params:\n Strings\n[<b>a</b>, <b>b</b>]\nBools\nInts\n");
    EXPECT_EQ(engine.LogLines()[1].second,
              "<color=yellow><b>Analytic System</b></color>: Sending event Ping to all listeners");
}

TEST_F(AnalyticSystemTest, ReleaseBuildsSendWithoutLogging) {
    rs::Log::SetDevelopmentBuild(false);
    std::vector<std::string> journal;
    AnalyticSystem system({std::make_shared<RecordingAdapter>("a", journal)});
    // An empty parameter set still counts as present, hence 0 in the journal and not -1.
    system.SendViaAllHandlers(AnalyticEvent("Ping", AnalyticParameters{}));
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Ping:0"}));
    EXPECT_TRUE(engine.LogLines().empty());
}

} // namespace
} // namespace rs::AnalyticTools
