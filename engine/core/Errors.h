// Error helpers shared by engine and game code.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// An error the game cannot go on after (a required resource is missing or unreadable). Unlike other
// exceptions thrown from a component callback, it is not swallowed by the frame loop: it reaches the
// caller of LoadNow / Frame / Run, which reports it and stops.
class FatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A Ref dereferenced after its object was destroyed. Thrown in every build instead of reading freed memory;
// the frame loop's callback guard logs it with the object whose callback did it and goes on with the frame.
class DeadRefError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// An argument outside a table: the message names the argument, as callers and tests expect.
[[noreturn]] inline void ThrowArgumentOutOfRange(const std::string& argument, const std::string& detail = {}) {
    throw std::out_of_range(detail.empty() ? argument : argument + ": " + detail);
}

// A required argument that was not given: the message is the argument's name.
[[noreturn]] inline void ThrowArgumentNull(const std::string& argument) {
    throw std::invalid_argument(argument);
}

}  // namespace engine
