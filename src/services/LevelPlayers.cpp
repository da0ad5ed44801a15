/*
 * Keeps the running level's players as one unowned pointer, null until a level registers.
 */
#include "services/LevelPlayers.h"

namespace Oskelle
{

namespace
{
LevelPlayers* g_instance = nullptr;
} // namespace

LevelPlayers* LevelPlayers::Instance() { return g_instance; }

void LevelPlayers::SetInstance(LevelPlayers* players) { g_instance = players; }

} // namespace Oskelle
