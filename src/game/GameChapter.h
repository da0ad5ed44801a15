#pragma once

#include "game/ResultScreen.h"
#include "services/GlobalObject.h"

#include <string>
#include <vector>

namespace Oskelle
{

class ProgressBar;

/// The chapter screen between levels (the scene "GameChapter"): the current level's chapter in the state that
/// fits its status and the result LoadChapter gave, with the next and previous chapter, a replay from the level's
/// default state, going home, sharing and the leaderboard. Each chapter object's PropertiesSaver holds the
/// snapshots "begin", "lock", "succeed", "failed-enter" and "failed-exit".
class GameChapter : public ResultScreen
{
public:
    /// The result LoadChapter passes: Begin 0, Failed 1, Succeed 2.
    using Type = GlobalObject::ChapterType;

    /// One chapter object per level id, each with a PropertiesSaver.
    std::vector<Engine::Ref<Engine::GameObject>> levelList;
    /// The panels of the four displays.
    Engine::Ref<Engine::GameObject> sBegin, sLock, sSucceed, sFailed;
    /// The level's score percentage.
    Engine::Ref<ProgressBar> progressBar;

    static void Bind(Engine::TypeBuilder<GameChapter>& t);

    /// The last result given to LoadChapter; kept across scene loads (Begin before the first).
    static Type chapterType();

    void Next();
    void NextLevel();
    void Previous();
    void LastLevel();
    /// The effect `sound`, the exit transition, then the level goes on.
    void DreamContinue(const std::string& sound);
    /// The current level's chapter object restores "failed-exit".
    void FailedExit();
    void ReplayFromDefault();
    /// Opens the game-over screen (the game-wide services' GameOver); the "failed-exit" snapshot leads there.
    void OpenGameOver();

    void Start() override;

private:
    /// Activates the current level's chapter object and restores `snapshot` on its saver.
    void RestoreChapter(const std::string& snapshot);
};

} // namespace Oskelle
