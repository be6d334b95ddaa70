#pragma once

#include "analytics/AnalyticsParameter.h"
#include "analytics/IAnalyticAdapter.h"

#include <optional>
#include <vector>

namespace rs::AnalyticTools {

// The sink for the Firebase analytics service, which the game reaches through AnalyticsClient. Holds no
// state; any number may be made.
class FirebaseAnalyticAdapter final : public IAnalyticAdapter {
public:
    // Inside the editor: logs "<color=purple>FirebaseAnalytic not work in editor</color>" in a
    // development build and sends nothing. Otherwise logs the event with the client (with the converted
    // parameters when the event has any, even an empty set; by name alone when it has none), then logs
    // "Send event <name> to Firebase".
    void Send(const AnalyticEvent& analyticEvent) override;

    // The client's parameter array: every integer pair (as a 64-bit integer), then every boolean pair
    // (as the string "True"/"False"), then every float pair (widened to double), then every string pair;
    // each group in its list's order.
    static std::vector<AnalyticsParameter> ConvertParameters(const AnalyticParameters& parameters);

    // Whether the game counts as running inside the editor: rs::Log::IsEditor() unless overridden
    // (tests); std::nullopt removes the override.
    static bool IsEditor();
    static void OverrideIsEditor(std::optional<bool> editor);
};

} // namespace rs::AnalyticTools
