#pragma once

#include "analytics/AnalyticEvent.h"

namespace rs::AnalyticTools {

// A sink for analytics events (one per analytics service). Send is called on the main thread; the
// event is only valid during the call.
class IAnalyticAdapter {
public:
    virtual ~IAnalyticAdapter() = default;
    virtual void Send(const AnalyticEvent& analyticEvent) = 0;
};

} // namespace rs::AnalyticTools
