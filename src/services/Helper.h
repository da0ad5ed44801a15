#pragma once

#include "engine/input/Input.h"
#include "engine/math/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class GameObject;
class ObjectTemplate;
class Transform;
} // namespace Engine

namespace Oskelle
{

/// Utilities shared by many components: the presses of this frame in screen pixels, whether the pointer is over
/// an interface widget, an object's full path for messages and the localized text of a key. No state.
class Helper
{
public:
    /// What GetTouchPosInScreen reports.
    enum TouchCode : int
    {
        None = -1,   ///< nothing pressed, or the pointer over an interface widget
        Began = 0,   ///< a press began this frame
        Held = 1,    ///< a press is held or moving
        Released = 2 ///< a press ended this frame
    };

    /// Fills `touchPositions` anew with the screen positions of this frame's presses (pixels from the lower-left
    /// corner, z 0) and returns their code. Desktop: the primary mouse button and the mouse position. Phones:
    /// ReadTouches over the touches. -1 and no position while the pointer is over an interface widget.
    static int GetTouchPosInScreen(std::vector<Engine::Vector3>& touchPositions);
    /// A phone's walk over its touches in order: each that began, moved or ended adds its position, and the code
    /// is that of the last one added (0 began, 1 moved, 2 ended); stationary and cancelled touches add nothing,
    /// and with none added the code is -1.
    static int ReadTouches(const std::vector<Engine::Touch>& touches, std::vector<Engine::Vector3>& touchPositions);
    /// Whether an interface widget that takes the pointer lies under the mouse position (which phones move with
    /// the first touch). False in a world without an interface.
    static bool IsPointerOverUIObject();
    /// The names from the root down to `gameObject`, joined by "/"; "(missing object)" for none.
    static std::string GetFullPath(const Engine::GameObject* gameObject);
    /// The text of `text` as a key in the current language; the key itself when the table lacks it.
    static std::string L(std::string_view text);
    /// A copy of `original` (a scene object) or of an object template, made at the origin without rotation, then
    /// a child of `parent` with local position 0, local scale 1 and no local rotation. The copy keeps the
    /// original's active flag; null when nothing could be made.
    static Engine::GameObject* CopyToChild(const Engine::GameObject& original, Engine::Transform& parent);
    static Engine::GameObject* CopyToChild(const Engine::ObjectTemplate& original, Engine::Transform& parent);
};

} // namespace Oskelle
