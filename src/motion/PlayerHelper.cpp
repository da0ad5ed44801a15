#include "motion/PlayerHelper.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(PlayerHelper);

void PlayerHelper::Bind(Engine::TypeBuilder<PlayerHelper>& t)
{
    t.Field("desc", &PlayerHelper::desc).Method<std::string>("PrepareExecute", &PlayerHelper::PrepareExecute);
}

void PlayerHelper::PrepareExecute(const std::string& playRange)
{
    Engine::Log::Error("{} PlayerHelper do not have action named: {}", gameObject().name(), playRange);
}

} // namespace Oskelle
