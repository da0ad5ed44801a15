#pragma once

#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Engine
{
class Text;
}

namespace Oskelle
{

/// One line of the mail box's list: the mail's date, the selection mark and the unread mark.
class EmailItem : public Engine::Component
{
public:
    Engine::Ref<Engine::Text> date;
    /// Shown while this line's mail is the open one.
    Engine::Ref<Engine::GameObject> strike;
    /// Shown while this line's mail is unread.
    Engine::Ref<Engine::GameObject> unread;

    static void Bind(Engine::TypeBuilder<EmailItem>& t);

    /// Shows or hides `strike`.
    void OnSelected(bool yes);
};

} // namespace Oskelle
