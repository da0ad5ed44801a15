#pragma once

#include "native/NativeBridge.h"
#include "support/TestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace Testing
{

/// A bridge of its own and the callbacks it delivered, as (name, text) in order.
class NativeTest : public EngineTest
{
protected:
    using Received = std::vector<std::pair<std::string, std::string>>;

    Oskelle::NativeBridge bridge;
    Received received;

    void Listen(std::string_view callback)
    {
        bridge.On(callback,
                  [this, name = std::string(callback)](std::string_view text) { received.emplace_back(name, text); });
    }
    void ListenToAll()
    {
        for (auto callback : Oskelle::NativeCallback::All)
            Listen(callback);
    }
};

} // namespace Testing
