// A contributable facility that turns one of each source kind into a product: the family's operations, which
// the factory controller drives without knowing the concrete factory.
#pragma once

#include <functional>
#include <vector>

#include "game/contribution/BaseContributable.h"
#include "game/core/ItemType.h"
#include "game/store/BaseFactoryState.h"
#include "game/store/Stock.h"

namespace game {

class Collectable;

class BaseFactory : public BaseContributable {
public:
    // --- The family's operations, after the contributable's, in this order
    // The source kinds in receiver order: position i is "source i" everywhere.
    virtual std::vector<ItemType> SourceItemTypes() const = 0;
    // The stored record: the contributable fields, the working switch and the counts. None before it is known.
    virtual BaseFactoryState* State() const = 0;
    // Limits: per source, sets in processing at once, and products in processing and waiting together.
    virtual Stock MaxStock() const = 0;
    // Seconds between two starts of processing.
    virtual float ProcessingCoolTime() const { return 0.0f; }
    // Takes the item in (normally flying it into the factory) and calls `onComplete` once it has arrived.
    virtual void AddToSources(Collectable& source, std::function<void()> onComplete, bool skipMotion) = 0;
    // Plays the processing motion and calls `onComplete` once the product is ready.
    virtual void PlayMotionSourcesToDistribution(std::function<void()> onComplete) = 0;
    // The product that would be handed out next, or nullptr.
    virtual Collectable* FindLastDistributionIfExists() = 0;
    virtual void ReleaseDistribution(Collectable& distribution) = 0;

    bool IsUnlocked() const;

protected:
    BaseContributableState* ContributableState() const final { return State(); }
};

}  // namespace game
