#include "ui/ProgressBar.h"

#include "engine/core/Log.h"
#include "engine/reflect/AssetRef.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "leveldata/LevelData.h"

#include <algorithm>
#include <string>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(ProgressBar);

namespace
{
/// How far the anchor moves left for an empty bar.
constexpr float BarLength = 500;
} // namespace

void ProgressBar::Bind(Engine::TypeBuilder<ProgressBar>& t)
{
    t.Field("ui", &ProgressBar::ui)
        .Field("anchor", &ProgressBar::anchor)
        .Field("tValue", &ProgressBar::tValue)
        .Field("percent", &ProgressBar::percent)
        .Function<Engine::AssetRef<LevelData>>("Show", [](ProgressBar& bar, const Engine::AssetRef<LevelData>& data)
                                               { bar.Show(data.get()); })
        .Method("Hide", &ProgressBar::Hide);
}

void ProgressBar::Show(const LevelData* data)
{
    if (Engine::GameObject* shown = ui.Get())
        shown->SetActive(true);
    if (!data)
    {
        Engine::Log::Warning("ProgressBar on \"{}\": no level data to show", gameObject().Path());
        return;
    }
    const std::size_t scoring = data->CountTaskDataWithTag("score");
    if (scoring == 0)
    {
        // Nothing to reach: an empty bar rather than a division by zero.
        if (!_warnedNoScore)
            Engine::Log::Warning("ProgressBar on \"{}\": the level {} has no states tagged \"score\"; the bar "
                                 "stays empty",
                                 gameObject().Path(), data->name);
        _warnedNoScore = true;
        percent = 0;
    }
    else
        percent = static_cast<float>(data->scoreTasks.size()) / static_cast<float>(scoring);
    if (Engine::Transform* moving = anchor.Get())
    {
        Engine::Vector3 at = moving->localPosition();
        at.x = std::clamp((1 - percent) * -BarLength, -BarLength, 0.0f);
        // An interface layout places the anchor from its anchored position every frame, so the move is made there,
        // such that the layout puts it where it is set now.
        if (auto* r = moving->gameObject().GetComponent<Engine::RectTransform>())
        {
            Engine::Vector2 anchored = r->anchoredPosition;
            anchored.x = 0;
            r->SetAnchoredPosition(anchored);
            anchored.x = at.x - r->PositionIn(r->ParentRect()).x;
            r->SetAnchoredPosition(anchored);
        }
        moving->SetLocalPosition(at);
    }
    if (Engine::Text* value = tValue.Get())
        value->SetText(std::to_string(static_cast<int>(percent * 100)) + "%");
}

void ProgressBar::Hide()
{
    if (Engine::GameObject* shown = ui.Get())
        shown->SetActive(false);
}

} // namespace Oskelle
