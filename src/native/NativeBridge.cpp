/*
 * Connects the game to one native layer and brings the layer's callbacks back to handlers
 * registered by name. Post only queues a callback, and Update delivers it, so handlers run on the
 * thread that calls Update and not inside the native call that caused them. The mutex covers the
 * queue alone; the layer and the handlers are used without a lock and belong to that one thread.
 */
#include "native/NativeBridge.h"

#include "engine/core/Log.h"
#include "native/DesktopNativeLayer.h"

namespace Oskelle
{

NativeBridge::~NativeBridge() = default;

const char* NativeBridge::PlatformName()
{
#if defined(__ANDROID__)
    return "Android";
#else
    return "Desktop";
#endif
}

NativeBridge& NativeBridge::Main()
{
    static NativeBridge bridge;
    return bridge;
}

NativeLayer& NativeBridge::SetLayer(std::unique_ptr<NativeLayer> layer)
{
    _layer.reset(); // first, so nothing the old layer sends while it winds down stays queued
    {
        std::lock_guard lock(_queueMutex);
        _queue.clear();
    }
    _layer = std::move(layer);
    if (!_layer)
        _layer = std::make_unique<DesktopNativeLayer>();
    _layer->SetSink([this](std::string_view callback, std::string_view text) { Post(callback, text); });
    return *_layer;
}

NativeLayer& NativeBridge::Layer()
{
    // Made on first use, with null standing for the desktop layer. This also empties the queue, as
    // every SetLayer does.
    if (!_layer)
        SetLayer(nullptr);
    return *_layer;
}

void NativeBridge::On(std::string_view callback, Handler handler)
{
    _handlers.insert_or_assign(std::string(callback), std::move(handler));
}

void NativeBridge::Off(std::string_view callback)
{
    if (auto it = _handlers.find(callback); it != _handlers.end())
        _handlers.erase(it);
}

void NativeBridge::Post(std::string_view callback, std::string_view text)
{
    std::lock_guard lock(_queueMutex);
    _queue.emplace_back(callback, text);
}

void NativeBridge::Update(float unscaledDeltaSeconds)
{
    // The layer runs first, so what it sends during this call is delivered in the same Update.
    if (_layer)
        _layer->Update(unscaledDeltaSeconds);
    std::vector<std::pair<std::string, std::string>> due;
    {
        std::lock_guard lock(_queueMutex);
        // Taken out under the lock and delivered without it, so a handler may cause another Post;
        // that callback waits for the next Update.
        due.swap(_queue);
    }
    for (const auto& [callback, text] : due)
        Deliver(callback, text);
}

void NativeBridge::Deliver(std::string_view callback, std::string_view text)
{
    auto it = _handlers.find(callback);
    if (it == _handlers.end() || !it->second)
    {
        Engine::Log::Warning("Native callback '{}' has no receiver", callback);
        return;
    }
    Handler handler = it->second; // the handler may replace or remove itself
    handler(text);
}

size_t NativeBridge::PendingCount() const
{
    std::lock_guard lock(_queueMutex);
    return _queue.size();
}

void NativeBridge::Reset()
{
    // The layer goes first, so anything it posts while being destroyed is cleared with the rest.
    _layer.reset();
    _handlers.clear();
    std::lock_guard lock(_queueMutex);
    _queue.clear();
}

} // namespace Oskelle
