/*
 * Redraws the map for one cleared state. Open hides the markers, turns on the cleared ones and the
 * next, then places the arrow and the stamp from those markers' positions. It also stores the
 * caller's callback, which OnClickNextStageButton runs; closing the panel is left to others.
 */
#include "game/stage/WorldMapPanel.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/stage/UnitedStates.h"
#include "game/stage/WorldMapArrow.h"

namespace game {

void WorldMapPanel::ShowOnly(engine::RectTransform& marker, const char* name) {
    for (engine::Image* image : marker.gameObject.GetComponentsInChildren<engine::Image>())
        image->gameObject.SetActive(image->gameObject.Name() == name);
}

void WorldMapPanel::Open(int clearedStateIndex, std::function<void()> onClickNextButton) {
    // A second Open is only warned about: it carries on, redraws the map and replaces the
    // callback.
    if (gameObject.ActiveSelf()) engine::Log::Warning("すでに開かれている WorldMapPanel をさらに Open しました");
    gameObject.SetActive(true);
    _onClickNextButton = std::move(onClickNextButton);

    const int c = clearedStateIndex;
    const int markers = static_cast<int>(states.size());
    auto marker = [this](int i) { return states[static_cast<std::size_t>(i)].Get(); };
    for (auto& state : states)
        if (state) state->gameObject.SetActive(false);

    // With c = 2 markers 0, 1 and 2 light up; a negative c lights none, and a c beyond the list
    // stops at its end.
    for (int i = 0; i <= c && i < markers; ++i) {
        engine::RectTransform* m = marker(i);
        if (!m) continue;
        m->gameObject.SetActive(true);
        ShowOnly(*m, CLEAR_IMAGE);
        if (i != c) continue;
        for (engine::Image* image : m->gameObject.GetComponentsInChildren<engine::Image>())
            if (image->gameObject.Name() == CLEAR_IMAGE) image->color.a = CLEARED_LAST_OPACITY;
    }

    // With c = -1, n is 0 and Maine is named as next. With c = 19, n is 20, which the clamp below
    // brings back to 19, Florida.
    const int n = c + 1;
    engine::RectTransform* next = n >= 0 && n < markers ? marker(n) : nullptr;
    if (next) {
        next->gameObject.SetActive(true);
        ShowOnly(*next, NEXT_IMAGE);
    }
    // The arrow needs both ends, while the stamp needs only the cleared marker.
    engine::RectTransform* cleared = c >= 0 && c < markers ? marker(c) : nullptr;
    if (cleared && next)
        if (WorldMapArrow* a = arrow.Get()) a->Show(cleared->anchoredPosition, next->anchoredPosition);

    // Past the last state the name stays that of the last one.
    const State& nextState = UnitedStates::Get(std::clamp(n, 0, UnitedStates::Count - 1));
    if (engine::Text* text = nextStateNameText.Get()) text->SetText(nextState.UpperName());

    if (cleared)
        if (engine::Image* stamp = stampImage.Get())
            engine::EnsureRect(stamp->gameObject).anchoredPosition = cleared->anchoredPosition;

    // A map drawn wider than the panel is scaled down to fit; a narrower one keeps its size.
    auto* panelRect = gameObject.GetComponent<engine::RectTransform>();
    if (engine::RectTransform* container = fitWidthContainer.Get(); container && panelRect) {
        const float w = panelRect->Rect().width, cw = container->Rect().width;
        if (cw > 0.0f) container->transform.SetLocalScale(container->transform.LocalScale() * std::min(1.0f, w / cw));
    }
}

void WorldMapPanel::OnClickNextStageButton() {
    // Calling an empty std::function would throw, so a panel opened without a callback ignores the
    // click.
    if (_onClickNextButton) _onClickNextButton();
}

}  // namespace game
