/*
 * Draws the debug button and the menu window on each OnDebugGui call, straight from the scene's
 * controls. A value is copied from its control, offered to the toolkit's widget and set back only
 * when the widget reports a change, so the menu's own handlers do the work. The button is drawn
 * while it is active in the hierarchy, the menu while IsOpen holds.
 */
#include "game/debug/DebugMenuGui.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/debug/DebugButton.h"
#include "game/debug/Menu.h"
#include "game/debug/ZoomCameraForRecording.h"

namespace game {

namespace {
// A slider of the menu as the toolkit's: the toolkit edits a copy, the menu's slider takes it when it moved.
void Slide(const char* label, engine::Slider* slider, const char* format) {
    if (!slider) return;
    float value = slider->Value();
    if (engine::DebugGui::SliderFloat(label, value, slider->minValue, slider->maxValue, format))
        slider->SetValue(value);
}

void Label(const engine::Text* text) {
    if (text) engine::DebugGui::Text(text->GetText());
}
}  // namespace

void DebugMenuGui::OnDebugGui() {
    if (DebugButton* b = button.Get(); b && b->gameObject.ActiveInHierarchy()) {
        if (engine::DebugGui::Begin("##DebugButton", {0.03f, 0.11f}, {0.0f, 0.0f}, false)) {
            if (engine::DebugGui::Button("DEBUG")) b->OnClick();
        }
        // End stands outside the test, so Begin is paired with it even when the contents are
        // skipped.
        engine::DebugGui::End();
    }
    if (Menu* m = menu.Get(); m && m->IsOpen()) DrawMenu(*m);
}

void DebugMenuGui::DrawMenu(Menu& m) {
    if (engine::DebugGui::Begin("Debug Menu", {0.5f, 0.5f}, {0.5f, 0.5f})) {
        engine::DebugGui::Text("Carried");
        Slide("Money", m.item1Slider.Get(), "%.3f");
        // The numbers are one apart because item1Slider is money: "Linen 1" is item2Slider, which
        // the menu maps to field item 0.
        Slide("Linen 1", m.item2Slider.Get(), "%.2f");
        Slide("Linen 2", m.item3Slider.Get(), "%.2f");
        Slide("Linen 3", m.item4Slider.Get(), "%.2f");
        Slide("Linen 4", m.item5Slider.Get(), "%.2f");
        engine::DebugGui::Separator();
        // The text over each of the next three sliders is the menu's own label, rewritten by that
        // slider's handler.
        Label(m.playerLevelText.Get());
        Slide("##Grade", m.playerGradeSlider.Get(), "%.0f");
        Label(m.vipRateText.Get());
        Slide("##VipRate", m.vipRateSlider.Get(), "%.0f");
        Label(m.timeScaleText.Get());
        Slide("##Speed", m.timeScaleSlider.Get(), "%.1f");
        engine::DebugGui::Separator();
        if (engine::DebugGui::Checkbox("Show timer", showTimer)) m.OnChangeShowTimerCheckbox(showTimer);
        if (ZoomCameraForRecording* z = zoom.Get()) {
            // Read from the zoom on each draw, so the box also follows a change made elsewhere.
            bool on = z->IsEnabled();
            if (engine::DebugGui::Checkbox("Recording zoom", on)) z->SetEnabled(on);
        }
        engine::DebugGui::Separator();
        if (engine::Dropdown* stages = m.stageDropdown.Get()) {
            int selected = stages->Value();
            // Choosing an entry only moves the drop-down; the stage changes when the button beside
            // it is pressed.
            if (engine::DebugGui::Combo("##Stage", selected, stages->options)) stages->SetValue(selected);
            engine::DebugGui::SameLine();
            if (engine::DebugGui::Button("Go to stage")) m.OnClickReloadStageButton();
        }
        if (engine::DebugGui::Button("Reset progress")) m.Reset();
        engine::DebugGui::SameLine();
        if (engine::DebugGui::Button("Close")) m.ToggleActive();
    }
    engine::DebugGui::End();
}

}  // namespace game
