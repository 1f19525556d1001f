// A choice among text options: shows the chosen one, opens a list below itself when clicked.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class Dropdown : public Selectable {
    ENGINE_COMPONENT(Dropdown, Selectable)
public:
    std::vector<std::string> options;
    Ref<Text> captionText;  // shows the chosen option
    float itemHeight = 60.0f;
    Vector4 listColor{0.97f, 0.97f, 0.97f, 1.0f};
    Vector4 itemTextColor{0.15f, 0.15f, 0.2f, 1.0f};
    Event<int> onValueChanged;

    int Value() const { return _value; }
    // Clamped to the options; raises onValueChanged when it changes.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    void RefreshShownValue();

    bool IsExpanded() const { return _list.IsAlive(); }
    void Show();
    void Hide();

    void OnPointerUp(const Vector2& position, bool inside) override;
    void Start() override { RefreshShownValue(); }
    void OnDisable() override;

private:
    int Clean(int value) const;
    int _value = 0;
    Ref<GameObject> _list;
};

}  // namespace engine
