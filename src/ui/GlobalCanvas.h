#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/GameObject.h"

#include <string>

namespace Engine
{
class Text;
}

namespace Oskelle
{

class Progress;
class ProgressBar;

/// The overlay the game-wide services keep across every scene (made from the template "GlobalCanvas"): it shows
/// what was achieved and the running level's score after a scoring state.
class GlobalCanvas : public PausableBehaviour
{
public:
    /// Shown by NotifySucceed.
    Engine::Ref<Engine::GameObject> Succeed;
    /// The achievement's name.
    Engine::Ref<Engine::Text> tAchievemt;
    Engine::Ref<Progress> pScore;
    Engine::Ref<ProgressBar> scoreBar;

    static void Bind(Engine::TypeBuilder<GlobalCanvas>& t);

    /// Shows `Succeed` with `name` and gives the meter `score`.
    void NotifySucceed(const std::string& name, int score);
    /// NotifySucceed from one text, the name and the score joined by the last ":" ("Bed:75"), as the game-wide
    /// services pass it.
    void NotifySucceed(const std::string& nameAndScore);
    /// Shows the score bar with the running level's data after 1 s of scaled time.
    void ShowScore();
};

} // namespace Oskelle
