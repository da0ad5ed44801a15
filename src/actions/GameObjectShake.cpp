/*
 * Plays a shake as a coroutine of small turns or steps on the target, then writes back the
 * placement captured in OnEnable. Shake without arguments passes the component's fields to the
 * three-argument form, which stops the earlier routine, restores the target and starts coShake.
 * The steps of a full cycle add up to zero, and the closing Restore writes the stored values
 * themselves, so rounding leaves nothing behind.
 */
#include "actions/GameObjectShake.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "services/Accessibility.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GameObjectShake);

void GameObjectShake::Bind(Engine::TypeBuilder<GameObjectShake>& t)
{
    using S = GameObjectShake;
    Engine::Registry::Enum<eUpdateMode>("GameObjectShake::eUpdateMode",
                                        {{"Normal", eUpdateMode::Normal}, {"UnscaleTime", eUpdateMode::UnscaleTime}});
    Engine::Registry::Enum<eSkakeType>("GameObjectShake::eSkakeType",
                                       {{"Rotate", eSkakeType::Rotate}, {"Translate", eSkakeType::Translate}});
    t.Base<PausableBehaviour>()
        .Field("UpdateMode", &S::UpdateMode)
        .Field("duration", &S::duration)
        .Field("frequence", &S::frequence)
        .Field("magnitude", &S::magnitude)
        .Field("target", &S::target)
        .Field("shakeType", &S::shakeType)
        .Field("onAwake", &S::onAwake)
        .Method("Shake", static_cast<void (S::*)()>(&S::Shake));
}

void GameObjectShake::OnEnable()
{
    if (!target)
        target = Engine::Ref<Engine::GameObject>(&gameObject());
    // Captured before the onAwake shake starts, because Shake begins with Restore and would
    // otherwise write older or default values onto the target.
    _initRotation = target->transform().rotation();
    _initPosition = target->transform().position();
    if (onAwake)
        Shake();
}

void GameObjectShake::Restore()
{
    if (!target)
        return;
    target->transform().SetRotation(_initRotation);
    target->transform().SetPosition(_initPosition);
}

void GameObjectShake::Shake()
{
    Shake(duration, frequence, magnitude);
}

void GameObjectShake::Shake(float d, float f, float m)
{
    if (_shake.IsRunning())
        StopRoutine(_shake);
    // A stopped routine does not reach its own last line, so the flag is cleared here.
    _animating = false;
    Restore();
    _shake = StartRoutine(coShake(d, f, m));
}

Engine::Routine GameObjectShake::coShake(float d, float f, float m)
{
    _animating = true;
    // A reader who asked for reduced shake sees the same rhythm over a fifth of the distance.
    m *= Accessibility::ShakeFactor();
    int c = static_cast<int>(f);
    // With d = 0.5 and f = 10, s is 0.025: 20 rotation waits take 0.5 seconds. An f below 1 gives
    // c = 0, which skips the division and the loop.
    const float s = c > 0 ? d / static_cast<float>(c * 2) : 0;
    auto wait = [this, s] { return UpdateMode == eUpdateMode::Normal ? New_WaitForSeconds(s) : New_WaitForSecondsUnScaledTime(s); };
    // With m = 1 the offsets from the start run (-1, 1), (0, 2), (-1, 1), (0, 0), so each full
    // cycle ends where it began.
    const Engine::Vector3 square[4] = {{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    for (; c > 0; --c)
    {
        if (shakeType == eSkakeType::Rotate)
            for (float turn : _rot)
            {
                if (target)
                    target->transform().Rotate({0, 0, m * turn}, true);
                co_await wait();
            }
        else if (shakeType == eSkakeType::Translate)
            for (const Engine::Vector3& step : square)
            {
                if (target)
                    target->transform().Translate(step * m, true);
                co_await wait();
            }
        else
            break;
    }
    Restore();
    _animating = false;
}

} // namespace Oskelle
