// Something that climbs through grades while the player pays into it at a contribution area.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/core/GradeUpTarget.h"
#include "game/core/ItemType.h"

namespace game {

class BaseContributableState;

class BaseContributable : public engine::Component {
    ENGINE_COMPONENT(BaseContributable, engine::Component)
public:
    using Requirement = std::pair<ItemType, int>;  // kind, count
    using Requirements = std::vector<Requirement>;
    using Step = std::pair<GradeUpTarget, int>;  // what the grade unlocks, the level number shown for it

    // --- The family's operations, in this order
    // By grade: what must be paid to reach it.
    virtual std::vector<Requirements> RequiredContributions() const = 0;
    // By grade: what reaching it unlocks.
    virtual std::vector<Step> GradeUpTargets() const = 0;
    // The grade has just been raised to `newGrade`.
    virtual void OnGradeUp(int newGrade) = 0;

protected:
    // The stored record of grades and running payments; none before the record is known.
    virtual BaseContributableState* ContributableState() const = 0;

public:
    virtual bool IsContributable() const = 0;
    // Where paid items fly to (world space).
    virtual engine::Vector3 ReceivingItemPosition() const;

    // --- Read through the record; without one the reads answer 0 (or an empty list) and writes are lost
    int Grade() const;
    void SetGrade(int grade);
    int MaxGrade() const;
    void SetMaxGrade(int maxGrade);
    bool IsMaxGrade() const { return Grade() >= MaxGrade(); }
    // The running payments towards the next grade, one per required kind. Without a record: an empty list
    // of its own, so what is added to it is not kept.
    std::vector<int>& Contributions();
    void SetContributions(std::vector<int> contributions);

private:
    std::vector<int> _detachedContributions;
};

}  // namespace game
