/*
 * Passes button clicks on to the panel and, in each LateUpdate, looks up the panel's sprite names
 * among the faces to paint both switches. It keeps no copy of the settings.
 */
#include "game/store/ConfigPanelView.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace game {

void ConfigPanelView::Start() {
    // Handlers are added, not replaced, so wiring twice would make one click toggle twice and
    // cancel itself out.
    if (_wired) return;
    _wired = true;
    engine::Ref<ConfigPanel> target = panel;
    // The panel's own switch actions are looked up at click time: it sets them up when it wakes.
    if (engine::Button* b = sound.button.Get())
        b->onClick.Add([target] {
            if (ConfigPanel* p = target.Get()) p->soundButton.Click();
        });
    if (engine::Button* b = vibration.button.Get())
        b->onClick.Add([target] {
            if (ConfigPanel* p = target.Get()) p->vibrationButton.Click();
        });
}

void ConfigPanelView::LateUpdate() {
    const ConfigPanel* p = panel.Get();
    if (!p) return;
    ShowFace(sound, p->soundButton.sprite);
    ShowFace(vibration, p->vibrationButton.sprite);
}

void ConfigPanelView::ShowFace(const SwitchView& view, const std::string& sprite) const {
    for (const Face& face : faces) {
        // The first match wins; a name without a face leaves the previous look.
        if (face.sprite != sprite) continue;
        if (engine::Image* image = view.image.Get()) image->color = face.colour;
        if (engine::Text* label = view.label.Get()) label->SetText(face.label);
        return;
    }
}

}  // namespace game
