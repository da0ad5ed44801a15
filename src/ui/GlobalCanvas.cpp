/*
 * Puts an achievement's name and score on an overlay and brings up the score bar after a delay.
 * The text form of NotifySucceed splits its argument and hands both parts to the two-argument
 * form, which does the showing. ShowScore goes through DelayActionCall, and the bar gets the level
 * data as read when the delay ends.
 */
#include "ui/GlobalCanvas.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "level/LevelTask.h"
#include "ui/Progress.h"
#include "ui/ProgressBar.h"

#include <charconv>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GlobalCanvas);

namespace
{
/// Scaled seconds between a scoring state and the score bar.
constexpr float ShowScoreDelay = 1;
} // namespace

void GlobalCanvas::Bind(Engine::TypeBuilder<GlobalCanvas>& t)
{
    // The template argument selects the one-text overload, so a bound call passes name and score
    // as a single string.
    t.Base<PausableBehaviour>()
        .Field("Succeed", &GlobalCanvas::Succeed)
        .Field("tAchievemt", &GlobalCanvas::tAchievemt)
        .Field("pScore", &GlobalCanvas::pScore)
        .Field("scoreBar", &GlobalCanvas::scoreBar)
        .Method<std::string>("NotifySucceed", &GlobalCanvas::NotifySucceed)
        .Method("ShowScore", &GlobalCanvas::ShowScore);
}

void GlobalCanvas::NotifySucceed(const std::string& name, int score)
{
    if (Engine::GameObject* shown = Succeed.Get())
        shown->SetActive(true);
    if (Engine::Text* text = tAchievemt.Get())
        text->SetText(name);
    if (Progress* meter = pScore.Get())
        meter->AssignHp(score);
}

void GlobalCanvas::NotifySucceed(const std::string& nameAndScore)
{
    // "Room:Bed:75" gives the name "Room:Bed" and 75, since the last colon splits. Without a colon
    // the whole text becomes the name; without a number after the colon the part before it does.
    // Both cases score 0.
    const std::size_t colon = nameAndScore.rfind(':');
    int score = 0;
    if (colon == std::string::npos ||
        std::from_chars(nameAndScore.data() + colon + 1, nameAndScore.data() + nameAndScore.size(), score).ec !=
            std::errc{})
    {
        Engine::Log::Warning("NotifySucceed: \"{}\" is not a name, \":\" and a score", nameAndScore);
        NotifySucceed(nameAndScore.substr(0, colon), 0);
        return;
    }
    NotifySucceed(nameAndScore.substr(0, colon), score);
}

void GlobalCanvas::ShowScore()
{
    // The Ref lets the delayed call do nothing when the canvas or its bar is gone by then.
    DelayActionCall(ShowScoreDelay,
                    [self = Engine::Ref<GlobalCanvas>(this)]
                    {
                        GlobalCanvas* canvas = self.Get();
                        ProgressBar* bar = canvas ? canvas->scoreBar.Get() : nullptr;
                        if (bar)
                            bar->Show(LevelTask::GetData());
                    });
}

} // namespace Oskelle
