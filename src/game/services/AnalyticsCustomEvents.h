#pragma once
// Shortcuts that compose event names. They send without testing for a manager; nothing in the
// game calls them. They take the service to send to, as there is no global one.
#include <optional>
#include <string>

namespace ih {
class Analytics;
}

class AnalyticsCustomEvents {
public:
    AnalyticsCustomEvents() = delete;

    static void LogEvents(ih::Analytics& analytics, const std::string& eventStr);
    // eventStr + "_MODE" + modeNo + "_Level" + levelNo, blanks turned into "_"; a missing part is empty.
    static void LogEvents(ih::Analytics& analytics, const std::optional<std::string>& eventStr,
                          const std::optional<std::string>& modeNo, const std::optional<std::string>& levelNo);
    // eventStr + "_ITEM" + itemNo, blanks turned into "_".
    static void LogEvents(ih::Analytics& analytics, const std::optional<std::string>& eventStr,
                          const std::optional<std::string>& itemNo);
    static void PushString(ih::Analytics& analytics);
    static void PushStringWithParameters(ih::Analytics& analytics);
};
