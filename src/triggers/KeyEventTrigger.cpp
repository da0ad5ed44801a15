/*
 * Polls one key per frame and turns its press and release into two call lists, holding back
 * presses while PlayingCount reports something playing. OnEnable subscribes to the count and reads
 * its present state, Update does the polling, and OnDisable drops the subscriptions.
 */
#include "triggers/KeyEventTrigger.h"

#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "services/PlayingCount.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(KeyEventTrigger);

void KeyEventTrigger::Bind(Engine::TypeBuilder<KeyEventTrigger>& t)
{
    t.Field("keyId", &KeyEventTrigger::keyId)
        .Field("OnKeyDown", &KeyEventTrigger::OnKeyDown)
        .Field("OnKeyUp", &KeyEventTrigger::OnKeyUp);
}

void KeyEventTrigger::OnEnable()
{
    if (PlayingCount* count = PlayingCount::Instance())
    {
        count->delegateOnAddPlaying.Add(this, [this](PlayingCount&) { OnPlayingRaised(); });
        count->delegateOnRemovePlaying.Add(this, [this](PlayingCount&) { _isAddPlaying = false; });
        _isAddPlaying = count->IsPlaying();
    }
}

void KeyEventTrigger::OnDisable()
{
    if (PlayingCount* count = PlayingCount::Instance())
    {
        // Remove takes off entries until it returns false, so no lambda holding this pointer stays
        // behind.
        while (count->delegateOnAddPlaying.Remove(this))
        {
        }
        while (count->delegateOnRemovePlaying.Remove(this))
        {
        }
    }
}

void KeyEventTrigger::OnPlayingRaised()
{
    if (_isKeyDown)
    {
        // Cleared before the call list runs: Update then sees the key as up, and the later
        // physical release fires no second OnKeyUp.
        _isKeyDown = false;
        OnKeyUp.Invoke(this);
    }
    _isAddPlaying = true;
}

void KeyEventTrigger::Update()
{
    if (Engine::Input::IsMobilePlatform())
        return;
    const auto key = static_cast<Engine::KeyCode>(keyId);
    if (!_isKeyDown && !_isAddPlaying && Engine::Input::GetKeyDown(key))
    {
        _isKeyDown = true;
        OnKeyDown.Invoke(this);
    }
    else if (_isKeyDown && !Engine::Input::GetKey(key))
    {
        _isKeyDown = false;
        OnKeyUp.Invoke(this);
    }
}

} // namespace Oskelle
