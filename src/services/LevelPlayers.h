#pragma once

namespace Engine
{
class Transform;
} // namespace Engine

namespace Oskelle
{

/// What the running level tells the floors below it about its player characters: the main player ("player A"),
/// which helper actions act on, and the saving of its placement for the active scene. The level's controller
/// registers itself as the Instance while it lives. Main thread only.
class LevelPlayers
{
public:
    virtual ~LevelPlayers() = default;
    /// The main player; null when there is none. Good for the current call only.
    virtual Engine::Transform* GetPlayerA() const = 0;
    /// Stores the active scene's placement from `pos` (the first player when null).
    virtual void SavePlayerPosition(Engine::Transform* pos) = 0;

    /// The running level's players; null while no level runs.
    static LevelPlayers* Instance();
    /// Registers the running level; null for none. It must outlive its registration.
    static void SetInstance(LevelPlayers* players);
};

} // namespace Oskelle
