/*
 * Builds event names from their parts and sends them to the analytics service handed in by the
 * caller. The class keeps no state, and only the composed names have their spaces replaced.
 */
#include "game/services/AnalyticsCustomEvents.h"

#include <algorithm>

#include "platform/analytics/Analytics.h"

namespace {

// Takes the text by value and edits that copy, so the caller's string stays as it was.
std::string underscored(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

}  // namespace

// Sends the name exactly as given, spaces included.
void AnalyticsCustomEvents::LogEvents(ih::Analytics& analytics, const std::string& eventStr) {
    analytics.log_event(eventStr);
}

void AnalyticsCustomEvents::LogEvents(ih::Analytics& analytics, const std::optional<std::string>& eventStr,
                                      const std::optional<std::string>& modeNo,
                                      const std::optional<std::string>& levelNo) {
    // "Level Start", "1" and "3" give "Level_Start_MODE1_Level3"; without a mode the result is
    // "Level_Start_MODE_Level3".
    analytics.log_event(underscored(eventStr.value_or("") + "_MODE" + modeNo.value_or("") + "_Level" + levelNo.value_or("")));
}

void AnalyticsCustomEvents::LogEvents(ih::Analytics& analytics, const std::optional<std::string>& eventStr,
                                      const std::optional<std::string>& itemNo) {
    // "Buy Hat" with item "7" gives "Buy_Hat_ITEM7".
    analytics.log_event(underscored(eventStr.value_or("") + "_ITEM" + itemNo.value_or("")));
}

void AnalyticsCustomEvents::PushString(ih::Analytics& analytics) { analytics.log_event("Hello world"); }

void AnalyticsCustomEvents::PushStringWithParameters(ih::Analytics& analytics) {
    // Held in single precision first, as the value has always been sent.
    analytics.log_event("progress", "percent", static_cast<double>(0.4f));
}
