#pragma once

#include "native/NativeLayer.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Oskelle
{

/// Owns the native layer the game calls and delivers the layer's callbacks by name to the handlers the
/// game registered (the game-wide object registers its onNative… operations). Callbacks may arrive on any
/// thread; they wait in a queue and are delivered on the main thread by Update, in the order they came,
/// so a callback never runs inside the native call that caused it.
class NativeBridge
{
public:
    using Handler = std::function<void(std::string_view text)>;

    NativeBridge() = default;
    explicit NativeBridge(std::unique_ptr<NativeLayer> layer) { SetLayer(std::move(layer)); }
    ~NativeBridge();
    NativeBridge(const NativeBridge&) = delete;
    NativeBridge& operator=(const NativeBridge&) = delete;

    /// The game's bridge; lives for the run.
    static NativeBridge& Main();
    /// The name of the platform this build targets: "Android" in the Android build, "Desktop" in every other.
    static const char* PlatformName();

    /// Replaces the layer (none: a desktop layer with default options); callbacks still queued from the old
    /// one are dropped. Returns the new layer.
    NativeLayer& SetLayer(std::unique_ptr<NativeLayer> layer);
    /// Makes a layer of type T from the arguments and installs it.
    template <typename T, typename... Args> T& Install(Args&&... args)
    {
        auto layer = std::make_unique<T>(std::forward<Args>(args)...);
        T& installed = *layer;
        SetLayer(std::move(layer));
        return installed;
    }
    /// The layer calls go to; a desktop layer with default options is made when none was set.
    NativeLayer& Layer();
    bool HasLayer() const { return _layer != nullptr; }

    /// Registers the handler of one callback name, replacing an earlier one. Main thread.
    void On(std::string_view callback, Handler handler);
    void Off(std::string_view callback);

    /// Queues a callback for the next Update; any thread.
    void Post(std::string_view callback, std::string_view text);
    /// Once a frame on the main thread: lets the layer run its own timers with the unscaled frame time,
    /// then delivers what was queued before this call. Callbacks sent while delivering wait for the next
    /// frame, so handlers that call back into the layer cannot loop within one frame.
    void Update(float unscaledDeltaSeconds);
    /// Delivers one callback at once to its handler; one without a handler is logged. Main thread.
    void Deliver(std::string_view callback, std::string_view text);
    /// Callbacks queued and not yet delivered.
    size_t PendingCount() const;

    /// Drops the layer, the handlers and the queue.
    void Reset();

private:
    std::unique_ptr<NativeLayer> _layer;
    std::map<std::string, Handler, std::less<>> _handlers;
    mutable std::mutex _queueMutex;
    std::vector<std::pair<std::string, std::string>> _queue;
};

} // namespace Oskelle
