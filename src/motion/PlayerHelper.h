#pragma once

#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace Engine
{
class Transform;
} // namespace Engine

namespace Oskelle
{

class PDEventTrigger;
class PlayerHelper;
class PlayerMove;

/// One scripted performance of the player character, named after the timeline range that plays it.
struct PlayerHelperAction
{
    struct TriggerEvent : Engine::CallList<PlayerHelper>
    {
    };

    /// Start position and facing of the character; none: it starts where the character stands.
    Engine::Ref<Engine::Transform> posBegan;
    /// The timeline player that performs the action.
    Engine::Ref<PDEventTrigger> pDEventTrigger;
    /// Name of the action and of the range to play.
    std::string playRangeName;
    /// While the range plays, the level's playing count is raised.
    bool addPlaying = true;
    /// When the range starts, the player's placement is saved for the scene.
    bool savePlayerPosition = false;
    /// Play the range at once, without the player character.
    bool executeDirectly = false;
    TriggerEvent OnExecuteBegin;
    TriggerEvent OnExecuteEnd;
    TriggerEvent OnExecuteCancel;

    static void Bind(Engine::TypeBuilder<PlayerHelperAction>& t);
};

/// Holds a scene object's helper actions by name and runs one on request (from task states and saver snapshots).
/// While an action runs the level is in its playing state, the main player is frozen and its physics and contacts
/// are off; a direct action plays its range without the player.
class PlayerHelper : public Engine::Component
{
public:
    using TriggerEvent = PlayerHelperAction::TriggerEvent;

    /// Designer's note; nothing reads it.
    std::string desc;
    /// Looked up by playRangeName, first match.
    std::vector<PlayerHelperAction> actionList;

    static void Bind(Engine::TypeBuilder<PlayerHelper>& t);

    /// Selects the action named `playRange` and starts it; without one it logs the error
    /// "<object name> PlayerHelper do not have action named: <playRange>" and leaves no current action.
    void PrepareExecute(const std::string& playRange);
    /// Plays the current action's range, listening to its start and end.
    void OnDoExecute();
    void OnExecuteBegin(PDEventTrigger& trigger);
    void OnExecuteEnd(PDEventTrigger& trigger);
    void CancelPlaying();
    void PausePlaying();
    void ResumePlaying();
    /// The current action; null for none. Good until actionList changes.
    PlayerHelperAction* GetAction();
    /// Fires entry 0 of the GameObjectList on the main player.
    void ShakeHead();

    void OnDestroy() override;

private:
    static PlayerMove* PlayerA();
    void Unlisten(PDEventTrigger* trigger);

    /// Index into actionList; -1 for none.
    int _currentAction = -1;
};

} // namespace Oskelle
