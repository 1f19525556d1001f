/*
 * Writes whole numbers with grouped thousands by giving fmt a locale whose punctuation facet
 * supplies the separator. The culture lives in the game context and is worked out on first use
 * unless one was set before.
 */
#include "game/core/NumberFormat.h"

#include <fmt/format.h>

#include <optional>

#include "game/core/GameContext.h"

namespace game {

namespace {

class GroupingPunct final : public std::numpunct<char> {
public:
    explicit GroupingPunct(char separator) : _separator(separator) {}

protected:
    char do_thousands_sep() const override { return _separator; }
    // The string holds the char value 3, not the digit; the last group size repeats, so 1234567
    // becomes 1,234,567 with a comma.
    std::string do_grouping() const override { return "\3"; }

private:
    char _separator;
};

std::locale DefaultCulture() {
    std::locale environment = std::locale::classic();
    try {
        environment = std::locale("");
    } catch (const std::runtime_error&) {
        // An unknown LANG is not worth failing over; the invariant grouping below is used instead.
    }
    if (std::use_facet<std::numpunct<char>>(environment).grouping().empty()) return NumberFormat::Grouping(',');
    return environment;
}

std::optional<std::locale>& Current() {
    return GameContext::Get().Culture().culture;
}

}  // namespace

std::locale NumberFormat::Grouping(char separator) {
    // The locale takes ownership of the facet and deletes it with its last user.
    return std::locale(std::locale::classic(), new GroupingPunct(separator));
}

const std::locale& NumberFormat::Culture() {
    if (!Current()) Current() = DefaultCulture();
    return *Current();
}

void NumberFormat::SetCulture(const std::locale& culture) {
    Current() = culture;
}

std::string NumberFormat::N0(long long value) {
    return N0(value, Culture());
}

std::string NumberFormat::N0(long long value, const std::locale& culture) {
    return fmt::format(culture, "{:L}", value);
}

}  // namespace game
