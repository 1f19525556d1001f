// Error helpers shared by engine and game code.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// An argument outside a table: the message names the argument, as callers and tests expect.
[[noreturn]] inline void ThrowArgumentOutOfRange(const std::string& argument, const std::string& detail = {}) {
    throw std::out_of_range(detail.empty() ? argument : argument + ": " + detail);
}

}  // namespace engine
