/*
 * Reads and writes grades and running payments in the stored record that the concrete class
 * supplies through ContributableState(). The record is looked up anew on each call, since it may
 * not be known yet.
 */
#include "game/contribution/BaseContributable.h"

#include "engine/scene/Transform.h"
#include "game/store/BaseContributableState.h"

namespace game {

engine::Vector3 BaseContributable::ReceivingItemPosition() const {
    return transform.Position() + engine::Vector3{0.0f, 1.0f, 0.0f};
}

int BaseContributable::Grade() const {
    const BaseContributableState* state = ContributableState();
    return state ? state->grade : 0;
}

void BaseContributable::SetGrade(int grade) {
    if (BaseContributableState* state = ContributableState()) state->grade = grade;
}

int BaseContributable::MaxGrade() const {
    const BaseContributableState* state = ContributableState();
    return state ? state->maxGrade : 0;
}

void BaseContributable::SetMaxGrade(int maxGrade) {
    if (BaseContributableState* state = ContributableState()) state->maxGrade = maxGrade;
}

std::vector<int>& BaseContributable::Contributions() {
    if (BaseContributableState* state = ContributableState()) return state->contributions;
    // Cleared on each call, so credits added while there is no record cannot pile up and pass for
    // payments later.
    _detachedContributions.clear();
    return _detachedContributions;
}

void BaseContributable::SetContributions(std::vector<int> contributions) {
    if (BaseContributableState* state = ContributableState()) state->contributions = std::move(contributions);
}

}  // namespace game
