/*
 * Moves a balloon between a small resting scale and full size through a SmoothScaler, and hands
 * its fraction on to a row for display.
 */
#include "game/player/ItemCountBalloon.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace game {

void ItemCountBalloon::OnEnable() {
    _smoothScaler = gameObject.GetComponent<SmoothScaler>();
    // Set directly, without the scaler, so each enable starts from the shrunk size, 0.55 by
    // default.
    transform.SetLocalScale(engine::Vector3(_shrinkRatio));
}

void ItemCountBalloon::ShowAsFraction(ItemType itemType, int numerator, int denominator) {
    if (ItemCountRow* row = itemCountRow.Get()) row->ShowAsFraction(itemType, numerator, denominator);
}

void ItemCountBalloon::Expand() {
    if (SmoothScaler* scaler = _smoothScaler.Get())
        scaler->ScaleTo(1.0f);
    else
        engine::Log::Warning("ItemCountBalloon {}: no SmoothScaler on its object", gameObject.Name());
}

void ItemCountBalloon::Shrink() {
    if (SmoothScaler* scaler = _smoothScaler.Get())
        scaler->ScaleTo(_shrinkRatio);
    else
        engine::Log::Warning("ItemCountBalloon {}: no SmoothScaler on its object", gameObject.Name());
}

}  // namespace game
