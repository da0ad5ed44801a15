#include "ui/Localization.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace Oskelle
{

namespace
{

using Engine::Component;

constexpr std::string_view textTypeNames[] = {"Text", "TextMesh", "TextMeshPro"};
constexpr std::string_view spriteRendererTypeName = "SpriteRenderer";

bool IsOfType(const Component& c, std::string_view typeName)
{
    const Engine::TypeInfo* wanted = Engine::Registry::Find(typeName);
    return wanted && c.type() && c.type()->IsA(*wanted);
}

/// The field `name` of a component, when its type has one of the kind.
void* FieldOf(Component& c, std::string_view name, const Engine::FieldInfo** info = nullptr)
{
    const Engine::FieldInfo* field = c.type() ? c.type()->FindField(name) : nullptr;
    if (info)
        *info = field;
    return field ? field->address(Engine::SelfOf(&c)) : nullptr;
}

const std::string* TextOf(Component& c)
{
    const Engine::FieldInfo* info = nullptr;
    void* text = FieldOf(c, "text", &info);
    return text && info->type->kind == Engine::FieldKind::String ? static_cast<const std::string*>(text) : nullptr;
}

void SetTextOf(Component& c, const std::string& text)
{
    if (c.type() && c.type()->FindMethod("SetText", Engine::ArgKind::Text))
    {
        Engine::Registry::Invoke(c, "SetText", Engine::CallArg::Text(text));
        return;
    }
    const Engine::FieldInfo* info = nullptr;
    if (void* field = FieldOf(c, "text", &info); field && info->type->kind == Engine::FieldKind::String)
        *static_cast<std::string*>(field) = text;
}

/// Reads a field from a JSON value as a scene file gives it, keeping the messages for the caller.
class QuietFieldReader : public Engine::FieldReader
{
public:
    QuietFieldReader() : FieldReader("Localization") {}
    std::string message;

protected:
    void OnError(const std::string&, std::string_view m) override
    {
        if (message.empty())
            message = std::string(m);
    }
};

/// Gives a field the value a scene file would write as `json`; false with the reason when it does not fit.
bool AssignField(Component& c, std::string_view name, const nlohmann::json& json, std::string* why)
{
    const Engine::FieldInfo* info = nullptr;
    void* field = FieldOf(c, name, &info);
    if (!field)
    {
        *why = fmt::format("{} has no field \"{}\"", c.typeName(), name);
        return false;
    }
    QuietFieldReader reader;
    if (info->type->read(field, json, reader))
        return true;
    *why = reader.message;
    return false;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

void Localization::OnEnable()
{
    TriggerTranslation();
}

void Localization::TriggerTranslation()
{
    auto index = static_cast<size_t>(LocalizationManager::Instance().currentLanguage());
    if (index < OnLanguageTrigger.size())
        OnLanguageTrigger[index].Invoke(this);
}

void Localization::LocalizeText(Component* t)
{
    Translate(t, TextKind::Interface);
}
void Localization::LocalizeTextMesh(Component* tm)
{
    Translate(tm, TextKind::Mesh);
}
void Localization::LocalizeTextMeshPro(Component* tm)
{
    Translate(tm, TextKind::Advanced);
}
void Localization::LocalizeText()
{
    Translate(Find(TextKind::Interface), TextKind::Interface);
}
void Localization::LocalizeTextMesh()
{
    Translate(Find(TextKind::Mesh), TextKind::Mesh);
}
void Localization::LocalizeTextMeshPro()
{
    Translate(Find(TextKind::Advanced), TextKind::Advanced);
}

void Localization::Localize()
{
    for (TextKind kind : {TextKind::Interface, TextKind::Mesh, TextKind::Advanced})
        if (Component* text = Find(kind))
        {
            Translate(text, kind);
            return;
        }
    Engine::Log::Warning("Localization on {}: the object has no text component to translate", gameObject().Path());
}

void Localization::Translate(Component* text, TextKind kind)
{
    std::string_view typeName = textTypeNames[static_cast<size_t>(kind)];
    if (!text || !IsOfType(*text, typeName))
    {
        Engine::Log::Warning("Localization on {}: no {} component to translate", gameObject().Path(), typeName);
        return;
    }
    const std::string* current = TextOf(*text);
    if (!current)
    {
        Engine::Log::Warning("Localization on {}: {} has no text field", gameObject().Path(), text->typeName());
        return;
    }

    Translated& entry = Remember(*text, *current);
    std::string shown = LocalizationManager::Instance().GetLocalText(entry.original);
    shown.resize(std::min(shown.find('|'), shown.size()));
    entry.given = shown;
    SetTextOf(*text, shown);
}

Localization::Translated& Localization::Remember(Component& target, const std::string& current)
{
    std::erase_if(_translated, [](const Translated& t) { return !t.target.IsAlive(); });
    auto entry = std::find_if(_translated.begin(), _translated.end(),
                              [&target](const Translated& t) { return t.target.Get() == &target; });
    if (entry == _translated.end())
        return _translated.emplace_back(Translated{&target, current, {}});
    if (current != entry->given)
        entry->original = current; // set from elsewhere since
    return *entry;
}

Component* Localization::Find(TextKind kind) const
{
    std::string_view typeName = textTypeNames[static_cast<size_t>(kind)];
    for (size_t i = 0; i < gameObject().componentCount(); ++i)
        if (Component* c = gameObject().GetComponentAt(i); IsOfType(*c, typeName))
            return c;
    return nullptr;
}

std::string Localization::LocalizedSpriteName(std::string_view name, LocalizationManager::eSupportLanguage language)
{
    if (language == LocalizationManager::TraditionalChinese)
        return ReplaceAll(std::string(name), "-en", "-zh");
    if (language == LocalizationManager::SimpleChinese)
        return ReplaceAll(std::string(name), "-en", "-cn");
    return std::string(name);
}

void Localization::SetTextSprite(Component* sr)
{
    if (!sr || !IsOfType(*sr, spriteRendererTypeName))
    {
        Engine::Log::Warning("Localization on {}: no {} to give a localized sprite", gameObject().Path(),
                             spriteRendererTypeName);
        return;
    }
    const Engine::FieldInfo* info = nullptr;
    void* field = FieldOf(*sr, "sprite", &info);
    nlohmann::ordered_json json = field ? info->type->write(field) : nlohmann::ordered_json();
    std::string current = json.is_string() ? json.get<std::string>() : std::string();
    Translated& entry = Remember(*sr, current);
    if (entry.original.empty())
        return; // no sprite, so no name to look up
    size_t slash = entry.original.rfind('/');
    std::string name = entry.original.substr(slash == std::string::npos ? 0 : slash + 1);

    std::string localized = "Localized/" + LocalizedSpriteName(name, LocalizationManager::Instance().currentLanguage());
    std::string why;
    if (AssignField(*sr, "sprite", localized, &why))
    {
        entry.given = localized;
        return;
    }
    Engine::Log::Warning("Localization on {}: sprite \"{}\" cannot be used ({}); the renderer shows none",
                         gameObject().Path(), localized, why);
    AssignField(*sr, "sprite", nullptr, &why);
    entry.given.clear();
}

void Localization::SetFontOf(TextKind kind, const Engine::Font& font)
{
    Component* text = Find(kind);
    if (!text)
    {
        Engine::Log::Warning("Localization on {}: no {} component to give a font", gameObject().Path(),
                             textTypeNames[static_cast<size_t>(kind)]);
        return;
    }
    std::string why;
    if (!AssignField(*text, "font", font.Path(), &why))
        Engine::Log::Warning("Localization on {}: the font \"{}\" cannot be given to {} ({})", gameObject().Path(),
                             font.Path(), text->typeName(), why);
}

void Localization::SetFont(const std::string& font)
{
    if (Find(TextKind::Interface))
        SetTextFont(font);
    else if (Find(TextKind::Mesh))
        SetTextMeshFont(font);
}

void Localization::SetTextFont(const std::string& font)
{
    SetFontOf(TextKind::Interface, LocalizationManager::GetFont(font));
}

void Localization::SetTextMeshFont(const std::string& font)
{
    SetFontOf(TextKind::Mesh, LocalizationManager::GetFont(font));
}

void Localization::SetTextMeshProFontAsset(const std::string& font)
{
    SetFontOf(TextKind::Advanced, Engine::Font::Load(font));
}

void Localization::Bind(Engine::TypeBuilder<Localization>& t)
{
    t.Field("OnLanguageTrigger", &Localization::OnLanguageTrigger)
        .Method("TriggerTranslation", &Localization::TriggerTranslation)
        .Method<Component*>("LocalizeText", &Localization::LocalizeText)
        .Method<Component*>("LocalizeTextMesh", &Localization::LocalizeTextMesh)
        .Method<Component*>("LocalizeTextMeshPro", &Localization::LocalizeTextMeshPro)
        .Method("LocalizeText", &Localization::LocalizeText)
        .Method("LocalizeTextMesh", &Localization::LocalizeTextMesh)
        .Method("LocalizeTextMeshPro", &Localization::LocalizeTextMeshPro)
        .Method("Localize", &Localization::Localize)
        .Method<Component*>("SetTextSprite", &Localization::SetTextSprite)
        .Method<std::string>("SetFont", &Localization::SetFont)
        .Method<std::string>("SetTextFont", &Localization::SetTextFont)
        .Method<std::string>("SetTextMeshFont", &Localization::SetTextMeshFont)
        .Method<std::string>("SetTextMeshProFontAsset", &Localization::SetTextMeshProFontAsset);
}

ENGINE_REGISTER_TYPE(Localization);

} // namespace Oskelle
