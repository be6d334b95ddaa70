#pragma once

#include "analytics/AnalyticParameters.h"

#include <optional>
#include <string>

namespace rs::AnalyticTools {

// One analytics event, independent of any analytics service: a name and, optionally, parameters.
// Both are fixed at construction.
class AnalyticEvent {
public:
    explicit AnalyticEvent(std::string eventName, std::optional<AnalyticParameters> parameters = std::nullopt)
        : name_(std::move(eventName)), parameters_(std::move(parameters)) {}

    const std::string& Name() const { return name_; }
    // nullptr when the event has no parameters (an empty parameter set is not "none").
    const AnalyticParameters* Parameters() const { return parameters_ ? &*parameters_ : nullptr; }

private:
    std::string name_;
    std::optional<AnalyticParameters> parameters_;
};

} // namespace rs::AnalyticTools
