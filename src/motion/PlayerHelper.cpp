/*
 * Runs one named action at a time by driving its timeline and reacting to the timeline's start and
 * stop. PrepareExecute selects the action, then either plays it directly or hands this helper to
 * the main player's PlayerMove; OnDoExecute attaches the listeners and plays the range. The begin,
 * end, cancel, pause and resume methods all look up the action through _currentAction, so that
 * index must keep naming the running action until its run is over.
 */
#include "motion/PlayerHelper.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "motion/PlayerMove.h"
#include "services/LevelPlayers.h"
#include "services/PlayingCount.h"
#include "triggers/GameObjectList.h"
#include "triggers/PDEventTrigger.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(PlayerHelper);
ENGINE_REGISTER_TYPE(PlayerHelperAction);

void PlayerHelperAction::Bind(Engine::TypeBuilder<PlayerHelperAction>& t)
{
    using A = PlayerHelperAction;
    t.Field("posBegan", &A::posBegan)
        .Field("pDEventTrigger", &A::pDEventTrigger)
        .Field("playRangeName", &A::playRangeName)
        .Field("addPlaying", &A::addPlaying)
        .Field("savePlayerPosition", &A::savePlayerPosition)
        .Field("executeDirectly", &A::executeDirectly)
        .Field("OnExecuteBegin", &A::OnExecuteBegin)
        .Field("OnExecuteEnd", &A::OnExecuteEnd)
        .Field("OnExecuteCancel", &A::OnExecuteCancel);
}

void PlayerHelper::Bind(Engine::TypeBuilder<PlayerHelper>& t)
{
    using H = PlayerHelper;
    t.Field("desc", &H::desc)
        .Field("actionList", &H::actionList)
        .Method<std::string>("PrepareExecute", &H::PrepareExecute)
        .Method("OnDoExecute", &H::OnDoExecute)
        .Method("CancelPlaying", &H::CancelPlaying)
        .Method("PausePlaying", &H::PausePlaying)
        .Method("ResumePlaying", &H::ResumePlaying)
        .Method("ShakeHead", &H::ShakeHead);
}

PlayerMove* PlayerHelper::PlayerA()
{
    LevelPlayers* players = LevelPlayers::Instance();
    Engine::Transform* a = players ? players->GetPlayerA() : nullptr;
    return a ? a->gameObject().GetComponent<PlayerMove>() : nullptr;
}

PlayerHelperAction* PlayerHelper::GetAction()
{
    if (_currentAction < 0 || _currentAction >= static_cast<int>(actionList.size()))
        return nullptr;
    return &actionList[static_cast<std::size_t>(_currentAction)];
}

void PlayerHelper::PrepareExecute(const std::string& playRange)
{
    // Neither the end nor a cancel clears _currentAction, so a selected action may have finished
    // long ago; the timeline is asked whether it still plays before anything is cancelled.
    if (PlayerHelperAction* current = GetAction())
        if (PDEventTrigger* timeline = current->pDEventTrigger.Get(); timeline && timeline->isPlaying())
            CancelPlaying(); // direct actions too, so the playing count stays balanced and listeners single
    // Cleared before the search so that an unknown name cannot leave the previous action selected.
    // GetAction turns -1 into null, which makes the other methods return early.
    _currentAction = -1;
    for (std::size_t i = 0; i < actionList.size(); ++i)
        if (actionList[i].playRangeName == playRange)
        {
            _currentAction = static_cast<int>(i);
            break;
        }
    PlayerHelperAction* action = GetAction();
    if (!action)
    {
        Engine::Log::Error("{} PlayerHelper do not have action named: {}", gameObject().name(), playRange);
        return;
    }
    if (action->executeDirectly)
        OnDoExecute();
    else if (PlayerMove* player = PlayerA())
        player->PrepareExecute(this);
}

void PlayerHelper::OnDoExecute()
{
    PlayerHelperAction* action = GetAction();
    PDEventTrigger* timeline = action ? action->pDEventTrigger.Get() : nullptr;
    if (!timeline)
        return;
    // Handlers from an earlier run are taken off first; a second pair would raise and lower the
    // playing count twice for a single run.
    Unlisten(timeline);
    const Engine::Ref<PlayerHelper> self(this);
    timeline->delegateOnPlayStart.Add(this, [self](PDEventTrigger& t) {
        if (PlayerHelper* h = self.Get())
            h->OnExecuteBegin(t);
    });
    timeline->delegateOnPlayStop.Add(this, [self](PDEventTrigger& t) {
        if (PlayerHelper* h = self.Get())
            h->OnExecuteEnd(t);
    });
    // Played only after both handlers are attached, so a start reported during this call is heard
    // as well.
    timeline->PlayWithName(action->playRangeName);
}

void PlayerHelper::OnExecuteBegin(PDEventTrigger&)
{
    PlayerHelperAction* action = GetAction();
    if (!action)
        return;
    if (action->addPlaying)
        PlayingCount::AddToRunning();
    // OnExecuteEnd and CancelPlaying test the same flag, so a direct action neither begins nor
    // ends the player's animation state.
    if (!action->executeDirectly)
        if (PlayerMove* player = PlayerA())
        {
            player->AnimateBegan();
            if (action->savePlayerPosition)
                if (LevelPlayers* players = LevelPlayers::Instance())
                    players->SavePlayerPosition(nullptr);
        }
    // The call list is copied because action points into actionList: a handler that changes that
    // vector would otherwise destroy the list while it is being invoked.
    const PlayerHelperAction::TriggerEvent calls = action->OnExecuteBegin;
    calls.Invoke(this);
}

// Undoes what OnExecuteBegin did, first the playing count and then the player, before the
// designer's handlers run, so they already see the level and the player released.
void PlayerHelper::OnExecuteEnd(PDEventTrigger& trigger)
{
    PlayerHelperAction* action = GetAction();
    if (!action)
        return;
    if (action->addPlaying)
        PlayingCount::RemoveFromRunning();
    if (!action->executeDirectly)
        if (PlayerMove* player = PlayerA())
            player->AnimateEnd();
    // A handler may destroy this helper or the timeline, so both are held as references and
    // checked again before the listeners are removed.
    const Engine::Ref<PlayerHelper> self(this);
    const Engine::Ref<PDEventTrigger> timeline(&trigger);
    const PlayerHelperAction::TriggerEvent calls = action->OnExecuteEnd;
    calls.Invoke(this);
    if (self && timeline)
        Unlisten(timeline.Get());
}

void PlayerHelper::CancelPlaying()
{
    PlayerHelperAction* action = GetAction();
    if (!action)
        return;
    PDEventTrigger* timeline = action->pDEventTrigger.Get();
    // The pause flag is read before the timeline is cancelled, as that call may change it.
    // Starting from 0, a run raises the count to 1 and a pause lowers it to 0; lowering it again
    // here would take away a share that belongs to another action.
    if (action->addPlaying && !(timeline && timeline->isPausePlaying))
        PlayingCount::RemoveFromRunning(); // a paused action has lowered it already
    if (timeline)
        timeline->CancelPlaying();
    if (!action->executeDirectly)
        if (PlayerMove* player = PlayerA())
            player->AnimateEnd();
    // As in OnExecuteEnd, the handlers run from a copy and both objects are checked afterwards,
    // since either may be gone by then.
    const Engine::Ref<PlayerHelper> self(this);
    const PlayerHelperAction::TriggerEvent calls = action->OnExecuteCancel;
    const Engine::Ref<PDEventTrigger> kept(timeline);
    calls.Invoke(this);
    if (self && kept)
        Unlisten(kept.Get());
}

// Only the count and the timeline change. The selected action, the listeners and the player's
// animation state stay as they are, so ResumePlaying can carry on with the same run by raising the
// count again.
void PlayerHelper::PausePlaying()
{
    PlayerHelperAction* action = GetAction();
    if (!action)
        return;
    if (action->addPlaying)
        PlayingCount::RemoveFromRunning();
    if (PDEventTrigger* timeline = action->pDEventTrigger.Get())
        timeline->PausePlaying();
}

void PlayerHelper::ResumePlaying()
{
    PlayerHelperAction* action = GetAction();
    if (!action)
        return;
    if (action->addPlaying)
        PlayingCount::AddToRunning();
    if (PDEventTrigger* timeline = action->pDEventTrigger.Get())
        timeline->ResumePlaying();
}

void PlayerHelper::ShakeHead()
{
    LevelPlayers* players = LevelPlayers::Instance();
    if (Engine::Transform* a = players ? players->GetPlayerA() : nullptr)
        if (GameObjectList* list = a->gameObject().GetComponent<GameObjectList>())
            list->Trigger(0);
}

// Handlers are keyed by this helper, so those of other helpers sharing the timeline are left in
// place.
void PlayerHelper::Unlisten(PDEventTrigger* trigger)
{
    trigger->delegateOnPlayStart.Remove(this);
    trigger->delegateOnPlayStop.Remove(this);
}

void PlayerHelper::OnDestroy()
{
    // Goes through the whole list rather than just the current action, because a timeline used by
    // an earlier action may still hold this helper's handlers.
    for (PlayerHelperAction& action : actionList)
        if (PDEventTrigger* timeline = action.pDEventTrigger.Get())
            Unlisten(timeline);
}

} // namespace Oskelle
