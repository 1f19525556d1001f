#include "engine/platform/sdk/AdvertisingId.h"

namespace engine::sdk {

bool AdvertisingId::RequestAdvertisingIdentifierAsync(Callback /*callback*/) {
    // No desktop platform hands out an advertising identifier; the callback is never kept.
    return false;
}

}  // namespace engine::sdk
