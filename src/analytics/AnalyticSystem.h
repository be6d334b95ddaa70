#pragma once

#include "analytics/IAnalyticAdapter.h"

#include <memory>
#include <vector>

namespace rs::AnalyticTools {

// Fans one event out to a fixed list of sinks. The list is copied from the constructor's argument and
// never changes; null entries are dropped.
class AnalyticSystem {
public:
    explicit AnalyticSystem(std::vector<std::shared_ptr<IAnalyticAdapter>> adapters);

    // In a development build, logs "<color=yellow><b>Analytic System</b></color>: Sending event …"
    // (with the PrintParams listing when the event has parameters); then Send on every sink in order.
    void SendViaAllHandlers(const AnalyticEvent& analyticEvent) const;

    const std::vector<std::shared_ptr<IAnalyticAdapter>>& AllAnalyticHandlers() const {
        return _allAnalyticHandlers;
    }

private:
    std::vector<std::shared_ptr<IAnalyticAdapter>> _allAnalyticHandlers;
};

} // namespace rs::AnalyticTools
