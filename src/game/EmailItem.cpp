/*
 * Registers the mail line with the engine's type system and switches its selection mark, doing
 * nothing when `strike` refers to no object.
 */
#include "game/EmailItem.h"

#include "engine/ui/Text.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(EmailItem);

void EmailItem::Bind(Engine::TypeBuilder<EmailItem>& t)
{
    t.Field("date", &EmailItem::date)
        .Field("strike", &EmailItem::strike)
        .Field("unread", &EmailItem::unread)
        .Method<bool>("OnSelected", &EmailItem::OnSelected);
}

void EmailItem::OnSelected(bool yes)
{
    if (Engine::GameObject* mark = strike.Get())
        mark->SetActive(yes);
}

} // namespace Oskelle
