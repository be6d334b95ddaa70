/*
 * Passes analytics events on to AnalyticsClient, or drops them when the game counts as running in
 * the editor. Send checks IsEditor first, then converts the event's typed lists into one flat
 * array and hands it over with the name. The editor override is the one piece of shared state, and
 * it affects every adapter instance.
 */
#include "analytics/FirebaseAnalyticAdapter.h"

#include "analytics/AnalyticsClient.h"
#include "platform/core/Log.h"

namespace rs::AnalyticTools {
namespace {

// Three states: empty follows the log's own answer, while true or false forces one. A plain bool
// could not express "not overridden".
std::optional<bool>& EditorOverride() {
    static std::optional<bool> editor;
    return editor;
}

} // namespace

bool FirebaseAnalyticAdapter::IsEditor() {
    return EditorOverride().value_or(rs::Log::IsEditor());
}

void FirebaseAnalyticAdapter::OverrideIsEditor(std::optional<bool> editor) {
    EditorOverride() = editor;
}

std::vector<AnalyticsParameter>
FirebaseAnalyticAdapter::ConvertParameters(const AnalyticParameters& parameters) {
    std::vector<AnalyticsParameter> result;
    result.reserve(static_cast<size_t>(parameters.NumberOfParameters()));
    // Each list is tested before it is walked, so a kind the event never received adds nothing.
    if (const auto& ints = parameters.Ints()) {
        for (const auto& [name, value] : *ints) {
            result.push_back(AnalyticsParameter::Integer(name, static_cast<int64_t>(value)));
        }
    }
    if (const auto& booleans = parameters.Booleans()) {
        for (const auto& [name, value] : *booleans) {
            // The client's value type has no boolean alternative, so booleans travel as text.
            result.push_back(AnalyticsParameter::String(name, value ? "True" : "False"));
        }
    }
    if (const auto& floats = parameters.Floats()) {
        for (const auto& [name, value] : *floats) {
            result.push_back(AnalyticsParameter::Double(name, static_cast<double>(value)));
        }
    }
    if (const auto& strings = parameters.Strings()) {
        for (const auto& [name, value] : *strings) {
            result.push_back(AnalyticsParameter::String(name, value));
        }
    }
    return result;
}

void FirebaseAnalyticAdapter::Send(const AnalyticEvent& analyticEvent) {
    if (IsEditor()) {
        if (rs::Log::IsDevelopmentBuild()) {
            rs::Log::Info("<color=purple>FirebaseAnalytic not work in editor</color>");
        }
        return;
    }
    // A null pointer means the event was made without parameters. An empty set still takes the
    // first branch and is logged with an empty array.
    if (const AnalyticParameters* parameters = analyticEvent.Parameters()) {
        AnalyticsClient::LogEvent(analyticEvent.Name(), ConvertParameters(*parameters));
    } else {
        AnalyticsClient::LogEvent(analyticEvent.Name());
    }
    rs::Log::Info("Send event " + analyticEvent.Name() + " to Firebase");
}

} // namespace rs::AnalyticTools
