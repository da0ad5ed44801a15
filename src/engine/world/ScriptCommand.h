#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine
{

class World;

/// A command of headless scripts that a subsystem adds (Subsystem::ScriptCommands). Both calls get the words
/// after the time, the name first.
struct ScriptCommand
{
    std::string name;
    /// What is wrong with the words, or nothing; called while the script is read.
    std::function<std::optional<std::string>(const std::vector<std::string>& words)> check;
    /// Carries out words that passed the check, between frames.
    std::function<void(World&, const std::vector<std::string>& words)> run;
};

} // namespace Engine
