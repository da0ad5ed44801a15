#pragma once

namespace Engine::Priorities
{

/// Creation and update order of the engine's component types, lowest first: each type is awoken, enabled,
/// started and updated before the types of higher rows; within a row by creation order. A type without a row
/// has Ordinary. The game's table places its own types among these rows.

/// Bodies exist before the colliders on their objects are awoken, so a collider finds its body.
inline constexpr int Rigidbody2D = -100;
/// A canvas gives its object its rectangle when it awakes, before the widgets under it lay themselves out.
inline constexpr int UICanvas = -50;
/// Every type without a row of its own.
inline constexpr int Ordinary = 0;
/// Timelines play after the ordinary updates and before the animators they drive.
inline constexpr int PlayableDirector = 900;
/// Animators sample last, so a parameter set in an update shows in the same frame.
inline constexpr int Animator = 1000;

} // namespace Engine::Priorities
