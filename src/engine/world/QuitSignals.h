#pragma once

namespace Engine
{

/// While it lives, SIGTERM and SIGINT no longer end the process at once: the running world finishes its frame
/// and quits (World::Quit, which saves what waits to be saved), and the loop driving it stops. A second signal
/// takes the system's default action, so a game stuck inside a frame can still be ended. The handlers that
/// were in place come back when it ends. Made by the loop that drives the game, one at a time.
class QuitSignals
{
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    /// The signal that arrived since one was made (SIGTERM, SIGINT), or 0.
    static int Received();
};

} // namespace Engine
