/*
 * Hands callbacks to whichever sink is attached when they are sent.
 */
#include "native/NativeLayer.h"

#include "engine/core/Log.h"

namespace Oskelle
{

void NativeLayer::SetSink(Sink sink)
{
    std::lock_guard lock(_sinkMutex);
    _sink = std::move(sink);
}

void NativeLayer::Send(std::string_view callback, std::string_view text)
{
    Sink sink;
    {
        std::lock_guard lock(_sinkMutex);
        // Copied so the sink runs unlocked; one that calls SetSink would otherwise deadlock.
        sink = _sink;
    }
    if (!sink)
    {
        Engine::Log::Warning("Native callback '{}' dropped: no receiver is attached", callback);
        return;
    }
    sink(callback, text);
}

} // namespace Oskelle
