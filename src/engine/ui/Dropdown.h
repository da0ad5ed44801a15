#pragma once

#include "engine/assets/Assets.h"
#include "engine/core/Delegate.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/CallList.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <vector>

namespace Engine
{

class RectTransform;
class Text;
class Image;

/// A choice among options of text: the caption shows the chosen option; a click opens a list of all of
/// them, a click on one chooses it and closes the list, a click anywhere else closes it.
///
/// The list is a copy of `template`, an inactive object the designer styles (usually a child of the
/// drop-down, placed below it), made when the list opens and destroyed when it closes. The copy is put on
/// top of the whole canvas, where the template is. The template holds one item: the first object below it
/// with a Toggle, whose `itemText` (and `itemImage`) show an option; the item is copied once per option,
/// each below the one before, and the list grows downward by an item's height for every option after the
/// first. The toggle of the chosen option is on.
///
/// Every change of `value` through a choice or SetValue fires `onValueChanged`, then the code-side
/// `delegateOnValueChanged` with the new value.
class Dropdown : public Selectable, public PointerClickHandler
{
public:
    struct OptionData
    {
        std::string text;
        AssetRef<Sprite> image;
        static void Bind(TypeBuilder<OptionData>& t);
    };
    struct DropdownEvent : CallList<Dropdown>
    {
    };

    Ref<RectTransform> listTemplate;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    Ref<Text> itemText;
    Ref<Image> itemImage;
    std::vector<OptionData> options;
    int value = 0;
    DropdownEvent onValueChanged;
    Delegate<int> delegateOnValueChanged;

    static void Bind(TypeBuilder<Dropdown>& t);

    /// Chooses an option (clamped to the options there are); reported when it changed.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    /// Shows the chosen option in the caption.
    void RefreshShownValue();
    void AddOption(const std::string& text);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    /// Opens the list (when live and interactable); logged when there is no template to make it from.
    void Show();
    /// Closes the list.
    void Hide();
    bool IsExpanded() const;

    void Start() override;
    void OnDisable() override;
    void OnPointerClick(PointerEvent& event) override;

private:
    void Set(int index, bool notify);
    void OnSelectItem(int index);

    Ref<GameObject> _list;
    Ref<GameObject> _blocker;
};

} // namespace Engine
