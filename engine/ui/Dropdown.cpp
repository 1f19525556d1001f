/*
 * Keeps a chosen index within the options and shows its text in the caption, while a release over
 * the pressed dropdown toggles a list built from scratch as child objects. Picking a row goes
 * through SetValue and then Hide. The reference to the list object doubles as the open or closed
 * state.
 */
#include "engine/ui/Dropdown.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// With three options, -1 becomes 0 and 7 becomes 2; the early return keeps clamp from getting an
// upper bound of -1.
int Dropdown::Clean(int value) const {
    if (options.empty()) return 0;
    return std::clamp(value, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int value) {
    const int v = Clean(value);
    if (v == _value) return;
    // Stored before the event is raised, so a listener reading Value() sees the new choice.
    _value = v;
    RefreshShownValue();
    onValueChanged.Raise(_value);
}

void Dropdown::SetValueWithoutNotify(int value) {
    _value = Clean(value);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    _value = Clean(_value);
    if (Text* t = captionText.Get())
        t->SetText(options.empty() ? std::string() : options[static_cast<std::size_t>(_value)]);
}

void Dropdown::OnPointerUp(const Vector2& position, bool inside) {
    // Read before the base class handles the release, so the test below uses the state from before
    // that call.
    const bool wasPressed = IsPressed();
    Selectable::OnPointerUp(position, inside);
    if (wasPressed && inside && IsInteractable()) {
        if (IsExpanded())
            Hide();
        else
            Show();
    }
}

void Dropdown::Show() {
    if (IsExpanded() || options.empty() || !IsInteractable()) return;
    Scene& scene = GetScene();
    GameObject& list = scene.CreateGameObject("Dropdown List", &transform);
    RectTransform& lr = EnsureRect(list);
    // Hangs below the dropdown, as wide as it, one row per option.
    lr.anchorMin = Vector2(0.0f, 0.0f);
    lr.anchorMax = Vector2(1.0f, 0.0f);
    lr.pivot = Vector2(0.5f, 1.0f);
    // The anchors span the full width, so a zero x adds nothing to it; three options at 60 make
    // the list 180 high.
    lr.sizeDelta = Vector2(0.0f, itemHeight * static_cast<float>(options.size()));
    lr.anchoredPosition = Vector2(0.0f);
    list.AddComponent<Image>().color = listColor;
    for (std::size_t i = 0; i < options.size(); ++i) {
        GameObject& item = scene.CreateGameObject("Item " + std::to_string(i) + ": " + options[i], &list.transform);
        RectTransform& ir = EnsureRect(item);
        ir.anchorMin = Vector2(0.0f, 1.0f);
        ir.anchorMax = Vector2(1.0f, 1.0f);
        ir.pivot = Vector2(0.5f, 1.0f);
        ir.sizeDelta = Vector2(0.0f, itemHeight);
        ir.anchoredPosition = Vector2(0.0f, -itemHeight * static_cast<float>(i));
        Image& bg = item.AddComponent<Image>();
        bg.color = static_cast<int>(i) == _value ? Vector4(0.85f, 0.92f, 1.0f, 1.0f) : listColor;
        Button& b = item.AddComponent<Button>();
        const int index = static_cast<int>(i);
        // The handler holds a Ref and its own copy of the index, and does nothing once the
        // dropdown is gone.
        Ref<Dropdown> self(this);
        b.onClick.Add([self, index] {
            if (Dropdown* d = self.Get()) {
                d->SetValue(index);
                d->Hide();
            }
        });
        GameObject& label = scene.CreateGameObject("Label", &item.transform);
        EnsureRect(label).Stretch();
        Text& t = label.AddComponent<Text>();
        // Keeps the label from taking the pointer hit meant for the row's button.
        t.raycastTarget = false;
        t.color = itemTextColor;
        t.fontSize = itemHeight * 0.55f;
        t.SetText(options[i]);
    }
    _list = Ref<GameObject>(&list);
}

void Dropdown::Hide() {
    if (GameObject* list = _list.Get()) GetScene().Destroy(*list);
    // Makes IsExpanded false at once, whenever the destruction itself takes effect.
    _list.Reset();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

}  // namespace engine
