#pragma once

#include "engine/net/HttpClient.h"
#include "engine/world/Subsystem.h"

namespace Engine
{

/// Owns the world's HTTP client and reports its finished requests at the start of every frame, before any
/// component runs, so a routine waiting for a request sees it done in that frame.
class NetSubsystem : public Subsystem
{
public:
    HttpClient& client() { return _client; }
    void OnFrameStart(World&) override { _client.Pump(); }

private:
    HttpClient _client;
};

/// Adds the network module to a world once; later calls return the one there.
NetSubsystem& InstallNetSubsystem(World& world);

} // namespace Engine
