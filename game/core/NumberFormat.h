// Numbers as the player's culture writes them: "{0:N0}" is grouped thousands without decimals.
#pragma once

#include <locale>
#include <optional>
#include <string>

namespace game {

class NumberFormat {
public:
    // The culture numbers are written in. By default the environment's, unless it groups nothing (the "C"
    // locale of a bare system), in which case thousands are grouped with commas as the invariant culture does.
    static const std::locale& Culture();
    // For this game context; a new context starts with the default again.
    static void SetCulture(const std::locale& culture);

    // Grouped thousands, no decimals: 1500 → "1,500" under a comma-grouping culture.
    static std::string N0(long long value);
    static std::string N0(long long value, const std::locale& culture);

    // A culture that groups thousands with `separator` (tests and the fallback above).
    static std::locale Grouping(char separator);
};

// The culture of one game context; empty until first asked for or set.
struct NumberCulture {
    std::optional<std::locale> culture;
};

}  // namespace game
