#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace Testing
{

/// Polls until `done` holds or two seconds pass; the dummy audio device consumes sound in real time.
inline bool WaitFor(const std::function<bool()>& done)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace Testing
