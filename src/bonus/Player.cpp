/*
 * Keeps the player's form, its protection from hits and two independent routines, the form flicker
 * and the star colours. Hit leads to Shrink or Death, and both Grow and Shrink go through
 * ChangeForm, which sets the renderers, the collider and the protection before it starts the
 * flicker. Size and death have no flags of their own: they are read from whether the big renderer
 * and the death animation are enabled, so switching those components changes what Hit decides.
 */
#include "bonus/Player.h"

#include "bonus/DeathAnimation.h"
#include "bonus/GameManager.h"
#include "bonus/PlayerMovement.h"
#include "bonus/PlayerSpriteRenderer.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/world/World.h"

namespace Oskelle
{

namespace
{
constexpr double formChangeSeconds = 0.5;

void Show(PlayerSpriteRenderer* renderer, bool on)
{
    if (renderer)
        renderer->SetEnabled(on);
}
} // namespace

void Player::Bind(Engine::TypeBuilder<Player>& t)
{
    // Starpower is overloaded, so the casts pick which version each registration takes.
    t.Field("capsuleCollider", &Player::capsuleCollider)
        .Field("movement", &Player::movement)
        .Field("deathAnimation", &Player::deathAnimation)
        .Field("smallRenderer", &Player::smallRenderer)
        .Field("bigRenderer", &Player::bigRenderer)
        .Field("starpower", &Player::starpower)
        .Field("invulnerability", &Player::invulnerability)
        .Method("Hit", &Player::Hit)
        .Method("Death", &Player::Death)
        .Method("Grow", &Player::Grow)
        .Method("Shrink", &Player::Shrink)
        .Method("Starpower", static_cast<void (Player::*)()>(&Player::Starpower))
        .Method<float>("Starpower", static_cast<void (Player::*)(float)>(&Player::Starpower));
}

void Player::Awake()
{
    if (!capsuleCollider)
        capsuleCollider = GetComponent<Engine::CapsuleCollider2D>();
    if (!movement)
        movement = GetComponent<PlayerMovement>();
    if (!deathAnimation)
        deathAnimation = GetComponent<DeathAnimation>();
    _activeRenderer = smallRenderer;
}

bool Player::big() const
{
    const PlayerSpriteRenderer* renderer = bigRenderer.Get();
    return renderer && renderer->enabled();
}

PlayerSpriteRenderer* Player::activeRenderer() const
{
    return _activeRenderer.Get();
}

bool Player::dead() const
{
    const DeathAnimation* animation = deathAnimation.Get();
    return animation && animation->enabled();
}

void Player::Hit()
{
    if (dead() || starpower || time().time() < _invulnerableUntil)
        return;
    if (big())
    {
        Shrink();
        GameManager::Effect("Shrink");
        // Written after Shrink so that it replaces the half second set there: a hit at time 10
        // first gives 10.5, then 11 with the default invulnerability.
        _invulnerableUntil = time().time() + invulnerability;
    }
    else
        Death();
}

void Player::Death()
{
    // A flicker left running would show a form again during the death animation.
    StopRoutine(_formChange);
    Show(smallRenderer.Get(), false);
    Show(bigRenderer.Get(), false);
    if (DeathAnimation* animation = deathAnimation.Get())
        animation->SetEnabled(true);
    GameManager::Effect("Death");
    if (GameManager* manager = GameManager::Instance())
        manager->ResetLevel(3.0f);
    else
        Engine::Log::Warning("Bonus: no GameManager restarts the stage after the player's death");
}

void Player::Grow()
{
    ChangeForm(true);
}

void Player::Shrink()
{
    ChangeForm(false);
}

void Player::ChangeForm(bool toBig)
{
    Show(smallRenderer.Get(), !toBig);
    Show(bigRenderer.Get(), toBig);
    _activeRenderer = toBig ? bigRenderer : smallRenderer;
    if (Engine::CapsuleCollider2D* collider = capsuleCollider.Get())
    {
        // Both shapes keep their bottom at -0.5: height 2 with offset 0.5 spans -0.5 to 1.5,
        // height 1 with offset 0 spans -0.5 to 0.5. The feet therefore stay at the same level when
        // the form changes.
        collider->SetSize(toBig ? Engine::Vector2{1, 2} : Engine::Vector2{1, 1});
        collider->SetOffset(toBig ? Engine::Vector2{0, 0.5f} : Engine::Vector2{0, 0});
    }
    // big() follows the flicker, so a hit during it could be judged by the wrong form. The max
    // keeps a longer protection that is already running.
    _invulnerableUntil = std::max(_invulnerableUntil, time().time() + formChangeSeconds);
    StopRoutine(_formChange);
    _formChange = StartRoutine(coScaleAnimation());
}

Engine::Routine Player::coScaleAnimation()
{
    double elapsed = 0;
    while (elapsed < formChangeSeconds)
    {
        if (time().frameCount() % 4 == 0)
        {
            // Small takes the opposite of its present state and big the opposite of small, so the
            // two forms alternate.
            PlayerSpriteRenderer* smallForm = smallRenderer.Get();
            bool smallOn = smallForm && !smallForm->enabled();
            Show(smallForm, smallOn);
            Show(bigRenderer.Get(), !smallOn);
        }
        elapsed += time().deltaTime();
        co_await Engine::WaitForNextFrame{};
    }
    // The flicker can stop on either form; _activeRenderer holds the one ChangeForm chose.
    Show(smallRenderer.Get(), false);
    Show(bigRenderer.Get(), false);
    Show(_activeRenderer.Get(), true);
}

void Player::Starpower()
{
    Starpower(10.0f);
}

void Player::Starpower(float duration)
{
    // The old run would otherwise clear starpower at its own end. Times do not add up: a second
    // star after 6 of 10 seconds gives 10 from then on, 16 in all.
    StopRoutine(_starpowerAnimation);
    _starpowerAnimation = StartRoutine(coStarpowerAnimation(duration));
}

Engine::Routine Player::coStarpowerAnimation(float duration)
{
    starpower = true;
    double elapsed = 0;
    while (elapsed < duration)
    {
        // A random hue at full saturation and brightness on every fourth frame, given to whichever
        // form is active at that moment.
        if (time().frameCount() % 4 == 0)
            if (PlayerSpriteRenderer* form = _activeRenderer.Get())
                if (Engine::SpriteRenderer* renderer = form->spriteRenderer.Get())
                    renderer->color = Engine::Color::HSVToRGB(Engine::Random::Value(), 1, 1);
        elapsed += time().deltaTime();
        co_await Engine::WaitForNextFrame{};
    }
    // Both forms: the form may have changed while the colours ran.
    for (PlayerSpriteRenderer* form : {smallRenderer.Get(), bigRenderer.Get()})
        if (form)
            if (Engine::SpriteRenderer* renderer = form->spriteRenderer.Get())
                renderer->color = Engine::Color::White();
    starpower = false;
}

ENGINE_REGISTER_TYPE(Player);

} // namespace Oskelle
