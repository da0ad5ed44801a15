#pragma once

namespace Oskelle::Priorities
{

// Creation and update priorities of the game's component types, passed to `TypeBuilder::Priority`. A scene's
// components are created, enabled, started and updated from the lowest priority up, in file order within one
// priority; a type without a row here has priority 0. The rows stand in that order, each with its reason.

/// Before every component of a scene that reaches for the game-wide services (levels, freezes, music, texts).
inline constexpr int GlobalObject = -200;
/// Before the scene's Task components, which register with the level's controller when they are created; the
/// controller empties its registry when it is created itself.
inline constexpr int LevelTask = -100;
/// After the level's controller and before the components that listen to the level's playing count when they are
/// enabled (touch and key triggers, the player's movement): the level's interface registers the count when it is
/// created.
inline constexpr int Canvas = -60;
/// Before the scene's depth setters and depth scalers, which take the depth band awoken last as their world when
/// they awake.
inline constexpr int Pseudo3DWorld = -50;
/// After the typed values (priority 0), so that a formula's first computation reads inputs already restored from
/// their data.
inline constexpr int GameObjectOperation = 10;

static_assert(GlobalObject < LevelTask && LevelTask < Canvas && Canvas < Pseudo3DWorld && Pseudo3DWorld < 0 &&
                  0 < GameObjectOperation,
              "the rows above are in order");

} // namespace Oskelle::Priorities
