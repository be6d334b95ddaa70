/*
 * Builds the level events and passes them straight to a short-lived adapter. Both public calls
 * meet in Send, which takes the level number from GetLevelParameter, adds the state word and moves
 * the finished set into the event.
 */
#include "analytics/FirebaseEvents.h"

#include "analytics/FirebaseAnalyticAdapter.h"

namespace rs {

AnalyticTools::AnalyticParameters FirebaseEvents::GetLevelParameter(int32_t lastLevelIndex) {
    AnalyticTools::AnalyticParameters parameters;
    parameters.SetValue(NumberParameter, lastLevelIndex);
    return parameters;
}

void FirebaseEvents::Send(const char* eventName, const std::string& state, int32_t lastLevelIndex) {
    AnalyticTools::AnalyticParameters parameters = GetLevelParameter(lastLevelIndex);
    parameters.SetValue(StateParameter, state);
    AnalyticTools::FirebaseAnalyticAdapter adapter;
    // The event is a temporary that lives until Send returns, so nothing may keep a reference to
    // it.
    adapter.Send(AnalyticTools::AnalyticEvent(eventName, std::move(parameters)));
}

void FirebaseEvents::SendLevelStart(const std::string& state, int32_t lastLevelIndex) {
    Send(LevelStartEvent, state, lastLevelIndex);
}

void FirebaseEvents::SendEndLevel(const std::string& state, int32_t lastLevelIndex) {
    Send(LevelEndEvent, state, lastLevelIndex);
}

} // namespace rs
