// The platform's advertising-identifier request. Desktop platforms have no such identifier.
#pragma once

#include <functional>
#include <string>

namespace engine::sdk {

class AdvertisingId {
public:
    // identifier, tracking enabled, error text
    using Callback = std::function<void(const std::string&, bool, const std::string&)>;

    // Answers at once whether the platform supports the request; only then does `callback` run, later.
    bool RequestAdvertisingIdentifierAsync(Callback callback);
};

}  // namespace engine::sdk
