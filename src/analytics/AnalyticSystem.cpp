/*
 * Hands each analytics event to the adapters given at construction, in their order, after logging
 * it in development builds.
 */
#include "analytics/AnalyticSystem.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace rs::AnalyticTools {

AnalyticSystem::AnalyticSystem(std::vector<std::shared_ptr<IAnalyticAdapter>> adapters)
    : _allAnalyticHandlers(std::move(adapters)) {
    // Null adapters are dropped here because SendViaAllHandlers dereferences each handler without
    // a check.
    std::erase(_allAnalyticHandlers, nullptr);
}

void AnalyticSystem::SendViaAllHandlers(const AnalyticEvent& analyticEvent) const {
    if (rs::Log::IsDevelopmentBuild()) {
        const std::string prefix = "<color=yellow><b>Analytic System</b></color>: Sending event ";
        // An event with an empty parameter set still takes this branch; Parameters() is null only
        // when the event was built without a set.
        if (const AnalyticParameters* parameters = analyticEvent.Parameters()) {
            rs::Log::Info(prefix + "<b>" + analyticEvent.Name() + "</b> to all listeners. Params:\n " +
                          parameters->PrintParams());
        } else {
            rs::Log::Info(prefix + analyticEvent.Name() + " to all listeners");
        }
    }
    for (const auto& handler : _allAnalyticHandlers) {
        handler->Send(analyticEvent);
    }
}

} // namespace rs::AnalyticTools
