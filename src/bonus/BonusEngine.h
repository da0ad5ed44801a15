#pragma once

// The engine pieces the bonus game's components stand on, reached through this one header: the frame loop and
// its routines, the registry, scene loading and object templates.

#include "engine/loop/Routine.h"
#include "engine/loop/World.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneFile.h"

namespace Oskelle
{

/// The base of the bonus game's components that run routines.
using BonusBehaviour = Engine::Component;

} // namespace Oskelle
