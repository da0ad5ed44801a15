#include "native/NativeLayer.h"

#include "engine/core/Log.h"

namespace Oskelle
{

void NativeLayer::Send(std::string_view callback, std::string_view text)
{
    if (!_sink)
    {
        Engine::Log::Warning("Native callback '{}' dropped: no receiver is attached", callback);
        return;
    }
    _sink(callback, text);
}

} // namespace Oskelle
