#pragma once

#include <functional>
#include <random>

namespace Testing
{

/// Runs `work` in a child process and kills it with SIGKILL at a random moment, as a power cut or a phone
/// that ends the app would. `work` reports each state it has made durable with `acknowledge(n)` (n rising)
/// and runs until killed. Returns the last number acknowledged before the kill (0: none), or -1 when the
/// child could not be run or ended by itself.
int KillAtRandom(const std::function<void(const std::function<void(int)>& acknowledge)>& work, std::mt19937& random);

} // namespace Testing
