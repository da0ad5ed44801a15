/*
 * Holds a count between 0 and max and passes it to the marks as animation event ids. Changes made
 * through the methods end in Redraw, which fires OnComplete whether or not the count is full;
 * Start only shows or hides marks, so it fires nothing.
 */
#include "ui/RapeseedProgress.h"

#include "triggers/AnimatorEventTrigger.h"
#include "values/GameObjectValue.h"

#include <algorithm>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(RapeseedProgress);


void RapeseedProgress::Bind(Engine::TypeBuilder<RapeseedProgress>& t)
{
    using R = RapeseedProgress;
    t.Base<PausableBehaviour>()
        .Field("repeseedList", &R::repeseedList)
        .Field("progress", &R::progress)
        .Field("value", &R::value)
        .Field("max", &R::max)
        .Field("OnComplete", &R::OnComplete)
        .Method<int>("Reset", &R::Reset)
        .Method<int>("AddProgress", &R::AddProgress)
        .Method<int>("AssignProgress", &R::AssignProgress)
        .Method<GameObjectValue*>("AssignProgress", &R::AssignProgress);
}

void RapeseedProgress::Start()
{
    ShowMarks();
}

void RapeseedProgress::ShowMarks()
{
    for (std::size_t i = 0; i < repeseedList.size(); ++i)
        if (Engine::GameObject* mark = repeseedList[i].Get())
            mark->SetActive(static_cast<int>(i) < max);
}

void RapeseedProgress::Reset(int v)
{
    value = 0;
    max = v;
    // ShowMarks also covers the marks from max on, which Redraw does not touch.
    ShowMarks();
    Redraw();
}

void RapeseedProgress::AddProgress(int i)
{
    AssignProgress(value + i);
}

void RapeseedProgress::AssignProgress(int i)
{
    // A negative max counts as 0 here, which keeps the bounds of std::clamp in order.
    value = std::clamp(i, 0, std::max(0, max));
    Redraw();
}

void RapeseedProgress::AssignProgress(GameObjectValue* gov)
{
    if (gov)
        AssignProgress(static_cast<int>(gov->IntVar));
}

void RapeseedProgress::Redraw()
{
    if (Engine::GameObject* shown = progress.Get())
        shown->SetActive(true);
    // With value 3 and max 5, marks 0 and 1 get id 2, mark 2 gets 1, marks 3 and 4 get 0.
    for (int i = 0; i < max && i < static_cast<int>(repeseedList.size()); ++i)
        if (Engine::GameObject* mark = repeseedList[static_cast<std::size_t>(i)].Get())
            if (auto* trigger = mark->GetComponent<AnimatorEventTrigger>())
                trigger->SetEventId(i + 1 == value ? 1 : i < value ? 2 : 0);
    OnComplete.Invoke(this);
}

} // namespace Oskelle
