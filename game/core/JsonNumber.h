// Whether a JSON value can be read as T without leaving T's range. nlohmann converts numbers with a plain cast,
// so a stored or shipped 1e300 read into an int (or a float) is undefined behaviour rather than an error; the
// readers check first and report such a value as one of the wrong type.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace game {

template <typename T>
bool JsonNumberFits(const nlohmann::json& j);

namespace detail {
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

template <typename T>
bool JsonNumberFits(const nlohmann::json& j) {
    if constexpr (std::is_same_v<T, bool>) {
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        using Limits = std::numeric_limits<T>;
        if (j.is_number_float()) {
            // Reading truncates toward zero, so anything strictly between min - 1 and max + 1 fits.
            const double d = j.get<double>();
            const double above = std::ldexp(1.0, Limits::digits);  // max + 1
            const double below = Limits::is_signed ? -above - 1.0 : -1.0;
            return std::isfinite(d) && d > below && d < above;
        }
        if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
        if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            if constexpr (Limits::is_signed)
                return v >= static_cast<std::int64_t>(Limits::min()) && v <= static_cast<std::int64_t>(Limits::max());
            else
                return v >= 0 && static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(Limits::max());
        }
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return true;
        const double d = j.get<double>();
        return std::isfinite(d) && std::abs(d) <= static_cast<double>(std::numeric_limits<T>::max());
    } else if constexpr (detail::IsVector<T>::value) {
        if (!j.is_array()) return true;
        for (const auto& element : j)
            if (!JsonNumberFits<typename T::value_type>(element)) return false;
        return true;
    } else if constexpr (detail::IsOptional<T>::value) {
        return j.is_null() || JsonNumberFits<typename T::value_type>(j);
    } else {
        return true;
    }
}

}  // namespace game
