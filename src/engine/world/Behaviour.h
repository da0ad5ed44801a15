#pragma once

#include "engine/scene/Component.h"
#include "engine/world/Routine.h"

namespace Engine
{

/// A component that runs routines. The routines it starts belong to it: they end when its object leaves the
/// active hierarchy (deactivated or destroyed), when it is destroyed, and at the latest with it.
class Behaviour : public Component
{
public:
    ~Behaviour() override;

    /// Starts a routine owned by this component and runs it up to its first wait. Not started (with a warning)
    /// when the object is inactive or the component is being destroyed.
    RoutineRef StartRoutine(Routine routine);
    void StopRoutine(RoutineRef routine);
    void StopAllRoutines();

private:
    friend class RoutineScheduler;
    void EndOwnedWork() override { StopAllRoutines(); }

    /// The newest of its routines; the others are linked from it (see RoutineScheduler).
    Detail::RoutineTask* _firstRoutine = nullptr;
};

} // namespace Engine
