#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"

namespace Engine
{
class GameObject;
}

namespace Oskelle
{

/// An object that follows the mouse over the scene and reports where its primary button is pressed, so a call
/// list can start something there (a spawner of sparkles at `pressPoint`, say). Each frame, after the updates, its
/// object moves to the world point under the mouse (through the main camera) at the world depth `depth`; in
/// real time, so it follows while the game is frozen.
///
/// `pointer` shows once the mouse has moved or pressed since the cursor was enabled. Phones have no mouse: there
/// `pointer` stays hidden and the object follows a finger only while it is down (the
/// first touch moves the mouse), so presses still report where they are.
class Cursor : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<Cursor>
    {
    };

    /// World z of the object, world units.
    float depth = 0;
    /// The drawing that shows the mouse; hidden on phones.
    Engine::Ref<Engine::GameObject> pointer;
    /// Moved to the press each time the primary button goes down, before OnCursorDown fires, and left there: what
    /// starts below it (a spawner) stays where the press was while the cursor moves on.
    Engine::Ref<Engine::GameObject> pressPoint;
    /// Fired with the cursor when the primary button goes down, after the object moved to the press.
    TriggerEvent OnCursorDown;
    /// Fired when it is lifted.
    TriggerEvent OnCursorUp;

    static void Bind(Engine::TypeBuilder<Cursor>& t);

    /// Moves the object to the world point under the screen point `screen` (pixels from the lower-left corner).
    void MoveTo(Engine::Vector2 screen);

    void OnEnable() override;
    void LateUpdate() override;

private:
    bool _mouseSeen = false;
    Engine::Vector3 _mouseAtEnable;
};

} // namespace Oskelle
