// The progress store's counterpart for state that is not persisted; it holds nothing yet.
#pragma once

namespace game {

class VolatileStore {
public:
    static VolatileStore& Instance() {
        static VolatileStore instance;
        return instance;
    }
};

}  // namespace game
