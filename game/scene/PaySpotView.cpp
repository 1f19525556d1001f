#include "game/scene/PaySpotView.h"

#include <algorithm>
#include <cmath>

namespace game {

float PaySpotView::PaidShare(BaseContributable& target) {
    if (target.IsMaxGrade()) return 1.0f;
    const auto all = target.RequiredContributions();
    const auto next = static_cast<std::size_t>(target.Grade() + 1);
    if (next >= all.size()) return 0.0f;
    const std::vector<int>& credits = target.Contributions();
    long needed = 0, paid = 0;
    for (std::size_t i = 0; i < all[next].size(); ++i) {
        needed += std::max(0, all[next][i].second);
        paid += std::clamp(i < credits.size() ? credits[i] : 0, 0, std::max(0, all[next][i].second));
    }
    return needed > 0 ? static_cast<float>(paid) / static_cast<float>(needed) : 0.0f;
}

void PaySpotView::LateUpdate() {
    BaseContributable* t = target.Get();
    const bool paying = t && t->IsContributable();
    if (static_cast<int>(paying) != _shownState) {
        _shownState = paying ? 1 : 0;
        if (engine::GameObject* r = ring.Get()) r->SetActive(paying);
        if (engine::GameObject* f = fill.Get()) f->SetActive(paying);
    }
    if (!paying) return;
    // The grade table is built anew on every read: look at it only when the grade or the credit moved.
    long credited = 0;
    for (int c : t->Contributions()) credited += c;
    if (t->Grade() == _shownGrade && credited == _shownCredit) return;
    _shownGrade = t->Grade();
    _shownCredit = credited;
    const float share = PaidShare(*t);
    if (engine::GameObject* f = fill.Get()) {
        // By area, so the disc's look follows what has been paid rather than its radius.
        const float d = fullFillDiameter * std::sqrt(share);
        const engine::Vector3 s = f->transform.LocalScale();
        f->transform.SetLocalScale({std::max(d, 1e-3f), s.y, std::max(d, 1e-3f)});
    }
}

}  // namespace game
