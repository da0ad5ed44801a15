#include "engine/core/Log.h"

int main()
{
    Engine::Log::Info("Oskelle");
    return 0;
}
