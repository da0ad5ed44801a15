#include "engine/anim/StateMachineBehaviour.h"

#include <map>

namespace Engine
{

namespace
{
using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

/// Reached through a function so that types registered by static initialisers find it ready.
std::map<std::string, Factory, std::less<>>& Factories()
{
    static std::map<std::string, Factory, std::less<>> factories;
    return factories;
}
} // namespace

bool StateMachineBehaviour::Add(std::string name, Factory make)
{
    Factories()[std::move(name)] = std::move(make);
    return true;
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(std::string_view name)
{
    auto& factories = Factories();
    auto it = factories.find(name);
    return it == factories.end() ? nullptr : it->second();
}

} // namespace Engine
