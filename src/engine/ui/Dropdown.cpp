/*
 * Keeps a chosen index into a list of options and opens a list of toggles to pick from. Show
 * copies the template under the root canvas, makes one item per option from the item inside that
 * copy, and lays a click-catching cover beneath the list. A picked item calls OnSelectItem, which
 * sets the value and then hides the list; a click on the cover only hides it. Every change of
 * value goes through Set except the reset in ClearOptions. The list and the cover exist only while
 * open and are made anew each time.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UICanvas.h"
#include "engine/world/World.h"

#include <algorithm>

namespace Engine
{

ENGINE_REGISTER_TYPE_AS(Dropdown::OptionData, "Dropdown::OptionData");
ENGINE_REGISTER_TYPE(Dropdown);

namespace
{

/// Child indices from `root` down to `object` (empty for root itself); false when it is not below root.
bool IndexPath(const GameObject& root, const GameObject* object, std::vector<std::size_t>& path)
{
    // For the third child of root's first child the climb collects 2, 0, and reversing gives the
    // path 0, 2. When the result is false, `path` may hold part of a climb.
    path.clear();
    for (const GameObject* o = object; o != &root; o = o->parent())
    {
        if (!o || !o->parent())
            return false;
        path.push_back(o->siblingIndex());
    }
    std::reverse(path.begin(), path.end());
    return true;
}

// Walks an IndexPath down another tree. It leads to the counterpart only while that tree has its
// children in the same order as the one the path was taken from.
GameObject* Follow(GameObject& root, const std::vector<std::size_t>& path)
{
    GameObject* o = &root;
    for (std::size_t i : path)
        if (!(o = o->GetChild(i)))
            return nullptr;
    return o;
}

/// The counterpart, in a copy of `original`, of a component below `original`; null when it is not below it.
template <typename T> T* InCopy(const GameObject& original, GameObject& copy, const T* component)
{
    // The counterpart is found by place and type: the same child path, then the component of type
    // T on that object.
    std::vector<std::size_t> path;
    if (!component || !IndexPath(original, &component->gameObject(), path))
        return nullptr;
    GameObject* o = Follow(copy, path);
    return o ? o->GetComponent<T>() : nullptr;
}

/// The axis-aligned bounds of a rectangle in its canvas's units.
Rect CanvasBounds(const RectTransform& r, const UICanvas& canvas)
{
    // A canvas transform that cannot be inverted gives an empty rectangle.
    Affine2 toCanvas;
    if (!Invert(canvas.CanvasToTarget(), toCanvas))
        return {};
    const auto corners = r.GetTargetCorners();
    Vector2 min = toCanvas * corners[0], max = min;
    // All corners are compared because a rotated rectangle's extremes may lie at any of them.
    for (const Vector2& c : corners)
    {
        const Vector2 p = toCanvas * c;
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

} // namespace

void Dropdown::OptionData::Bind(TypeBuilder<OptionData>& t)
{
    t.Field("text", &OptionData::text).Field("image", &OptionData::image);
}

void Dropdown::Bind(TypeBuilder<Dropdown>& t)
{
    // `template` is a reserved word in C++, so the member behind that field name is
    // `listTemplate`.
    t.Base<Selectable>()
        .Field("template", &Dropdown::listTemplate)
        .Field("captionText", &Dropdown::captionText)
        .Field("captionImage", &Dropdown::captionImage)
        .Field("itemText", &Dropdown::itemText)
        .Field("itemImage", &Dropdown::itemImage)
        .Field("options", &Dropdown::options)
        .Field("value", &Dropdown::value)
        .Field("onValueChanged", &Dropdown::onValueChanged)
        .Method<int>("SetValue", &Dropdown::SetValue)
        .Method<int>("SetValueWithoutNotify", &Dropdown::SetValueWithoutNotify)
        .Method<std::string>("AddOption", &Dropdown::AddOption)
        .Method("ClearOptions", &Dropdown::ClearOptions)
        .Method("Show", &Dropdown::Show)
        .Method("Hide", &Dropdown::Hide);
}

void Dropdown::SetValue(int index)
{
    Set(index, true);
}

void Dropdown::SetValueWithoutNotify(int index)
{
    Set(index, false);
}

void Dropdown::Set(int index, bool notify)
{
    // With three options, 7 becomes 2 and -1 becomes 0; with none, the value is 0.
    index = options.empty() ? 0 : std::clamp(index, 0, int(options.size()) - 1);
    const bool changed = index != value;
    value = index;
    // The caption is brought up to date before the listeners run, so they already see the new
    // choice.
    RefreshShownValue();
    if (changed && notify)
    {
        onValueChanged.Invoke(this);
        delegateOnValueChanged.Invoke(index);
    }
}

void Dropdown::RefreshShownValue()
{
    // `value` and `options` are public and can be out of step; an index outside the options shows
    // an empty caption and no picture.
    const OptionData* shown = value >= 0 && value < int(options.size()) ? &options[std::size_t(value)] : nullptr;
    if (Text* caption = captionText.Get())
        caption->SetText(shown ? shown->text : std::string());
    if (Image* image = captionImage.Get())
    {
        image->sprite = shown ? shown->image : AssetRef<Sprite>{};
        image->SetEnabled(image->sprite.asset != nullptr);
    }
}

void Dropdown::AddOption(const std::string& text)
{
    options.push_back({text, {}});
    // The index stays as it is, but the new option may be the one it points to: value 0 shows
    // nothing until the first option arrives.
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts)
{
    for (const auto& text : texts)
        options.push_back({text, {}});
    RefreshShownValue();
}

void Dropdown::ClearOptions()
{
    options.clear();
    // Set is bypassed, so listeners are not told of this reset.
    value = 0;
    RefreshShownValue();
}

bool Dropdown::IsExpanded() const
{
    return _list.IsAlive() && _list->activeSelf();
}

void Dropdown::Show()
{
    if (!IsInteractable() || IsExpanded())
        return;
    RectTransform* shape = listTemplate.Get();
    UICanvas* root = UICanvas::RootOf(gameObject());
    if (!shape || !root)
    {
        Log::Warning("Dropdown {}: no list template in a canvas to open", gameObject().Path());
        return;
    }
    GameObject& original = shape->gameObject();
    auto* item = original.GetComponentInChildren<Toggle>(true);
    if (!item)
    {
        Log::Warning("Dropdown {}: the list template has no item with a Toggle", gameObject().Path());
        return;
    }
    const Rect area = CanvasBounds(*shape, *root);
    const Rect canvasRect = root->CanvasRect();
    const float itemHeight = item->GetComponent<RectTransform>() ? item->GetComponent<RectTransform>()->size().y : 0;

    // A transparent cover of the whole canvas under the list: a click beside the list closes it.
    GameObject& blocker = root->gameObject().CreateChild("Blocker");
    auto& cover = blocker.AddComponent<RectTransform>();
    cover.anchorMin = {0, 0};
    cover.anchorMax = {1, 1};
    cover.sizeDelta = {0, 0};
    blocker.AddComponent<Image>().color = Color::Clear();
    auto& closer = blocker.AddComponent<Button>();
    closer.transition = SelectableTransition::None;
    // Holds a Ref rather than `this`, so a click after the dropdown is gone does nothing.
    closer.delegateOnClick.Add(this,
                               [self = Ref<Dropdown>(this)](Button&)
                               {
                                   if (Dropdown* d = self.Get())
                                       d->Hide();
                               });
    // Stored before anything below can fail, so the Hide calls on the early exits remove the
    // cover.
    _blocker = &blocker;

    // Made after the cover, so it comes later among the canvas's children and lies above it.
    GameObject* list = world().Instantiate(original, &root->transform(), false);
    if (!list)
    {
        Hide();
        return;
    }
    list->SetName("Dropdown List");
    auto* placed = list->GetComponent<RectTransform>();
    const int count = int(options.size());
    // The template already has room for one item, so only the others add height: four options of
    // 20 units turn a list of 150 into one of 210. An empty list keeps the template's height.
    const float grow = float(std::max(count - 1, 0)) * itemHeight;
    if (placed)
    {
        // Anchored to the canvas's lower-left corner, so the position is counted from there. Take
        // a canvas starting at (-640, -360), a template with left edge 100, width 200 and top edge
        // 50, and a pivot of (0.5, 1): x is 100 + 640 + 100 = 840 and y is 50 + 360 = 410,
        // whatever the height.
        placed->anchorMin = placed->anchorMax = {0, 0};
        placed->sizeDelta = {area.width, area.height + grow};
        // The top edge stays where the template's is; the list grows downward.
        placed->anchoredPosition = {area.x - canvasRect.x + placed->pivot.x * area.width,
                                    area.yMax() - canvasRect.y - (1 - placed->pivot.y) * (area.height + grow)};
    }

    auto* prototype = InCopy(original, *list, item);
    if (!prototype)
    {
        // `_list` is not set yet, so Hide would not reach this copy.
        Destroy(list);
        Hide();
        return;
    }
    GameObject& itemOriginal = prototype->gameObject();
    // Copies of an inactive item start inactive too, and each is switched on only when its text,
    // mark and callback are in place.
    itemOriginal.SetActive(false);
    GameObject* content = itemOriginal.parent();
    const auto* itemRect = itemOriginal.GetComponent<RectTransform>();
    for (int i = 0; i < count; ++i)
    {
        GameObject* copy = world().Instantiate(itemOriginal, content ? &content->transform() : nullptr, false);
        if (!copy)
            continue;
        const OptionData& option = options[std::size_t(i)];
        copy->SetName("Item " + std::to_string(i) + ": " + option.text);
        // Items go downward from the original's place: with a height of 20, item 2 sits 40 units
        // below it.
        if (auto* r = copy->GetComponent<RectTransform>(); r && itemRect)
            r->anchoredPosition = {itemRect->anchoredPosition.x, itemRect->anchoredPosition.y - float(i) * itemHeight};
        // `itemText` points into the template, so it is followed in two steps: to the same label
        // in the opened list, then to the one in this item. A label outside the item gives null
        // and is left alone.
        if (Text* label = InCopy(original, *list, itemText.Get()))
            if (Text* mine = InCopy(itemOriginal, *copy, label))
                mine->SetText(option.text);
        if (Image* picture = InCopy(original, *list, itemImage.Get()))
            if (Image* mine = InCopy(itemOriginal, *copy, picture))
            {
                mine->sprite = option.image;
                mine->SetEnabled(option.image.asset != nullptr);
            }
        auto* toggle = copy->GetComponent<Toggle>();
        // Marked silently and before the callback is added, so showing the current choice does not
        // count as picking it.
        toggle->SetIsOnWithoutNotify(i == value);
        // The toggle's new state is ignored: clicking the current item switches it off, yet still
        // picks it and closes the list.
        toggle->delegateOnValueChanged.Add(this,
                                           [self = Ref<Dropdown>(this), i](bool)
                                           {
                                               if (Dropdown* d = self.Get())
                                                   d->OnSelectItem(i);
                                           });
        copy->SetActive(true);
    }
    // Removed only after the loop, which copies it and reads its position for each option.
    Destroy(&itemOriginal);
    list->SetActive(true);
    // From here on IsExpanded is true, and a second Show returns early.
    _list = list;
    if (placed)
        placed->ApplyLayout();
}

void Dropdown::Hide()
{
    // Either part may be missing, as after a failed Show, and a second call finds nothing to do.
    // Resetting the Refs lets Show open a new list before the old objects are freed.
    for (Ref<GameObject>* part : {&_list, &_blocker})
        if (GameObject* o = part->Get())
        {
            // Gone from the screen and the pointer now; freed at the end of the frame.
            o->SetActive(false);
            Destroy(o);
            part->Reset();
        }
}

void Dropdown::OnSelectItem(int index)
{
    // Listeners run while the list is still open. Picking the current value notifies nobody and
    // just closes the list.
    SetValue(index);
    Hide();
}

void Dropdown::Start()
{
    // Brings a loaded index into range and fills the caption without telling the listeners.
    Set(value, false);
}

void Dropdown::OnDisable()
{
    // The list and the cover are children of the root canvas, not of this object, so they would
    // stay on screen when it is disabled.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnPointerClick(PointerEvent&)
{
    Show();
}

} // namespace Engine
