#include "saving/PropertiesSaver.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/scene/GameObject.h"
#include "motion/PlayerHelper.h"

#include <algorithm>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(PropertiesSaver);
ENGINE_REGISTER_TYPE_AS(PropertiesSaver::GameObjectEntry, "PropertiesSaver::GameObjectEntry");
ENGINE_REGISTER_TYPE_AS(PropertiesSaver::TransformEntry, "PropertiesSaver::TransformEntry");
ENGINE_REGISTER_TYPE_AS(PropertiesSaver::RendererEntry, "PropertiesSaver::RendererEntry");
ENGINE_REGISTER_TYPE_AS(PropertiesSaver::ComponentEntry, "PropertiesSaver::ComponentEntry");
ENGINE_REGISTER_TYPE_AS(PropertiesSaver::SaverEntry, "PropertiesSaver::SaverEntry");
ENGINE_REGISTER_TYPE_AS(PropertiesSaver::PlayerHelperEntry, "PropertiesSaver::PlayerHelperEntry");
ENGINE_REGISTER_TYPE_AS(PropertiesSaver::Saver, "PropertiesSaver::Saver");

namespace
{
/// Whether a component has an enabled switch of its own; the Transform's cannot be turned off.
bool HasEnabledSwitch(const Engine::Component* component)
{
    return component && !dynamic_cast<const Engine::Transform*>(component);
}
/// The current looks of a sprite or shape renderer into `entry` (a shape renderer's sprite becomes none);
/// false, leaving `entry` alone, for any other renderer.
bool RecordLooks(const Engine::RendererComponent& renderer, PropertiesSaver::RendererEntry& entry)
{
    if (const auto* sprite = dynamic_cast<const Engine::SpriteRenderer*>(&renderer))
    {
        entry.sprite = sprite->sprite;
        entry.flipX = sprite->flipX;
        entry.flipY = sprite->flipY;
        entry.color = sprite->color;
    }
    else if (const auto* shape = dynamic_cast<const Engine::SpriteShapeRenderer*>(&renderer))
    {
        entry.sprite = {};
        entry.color = shape->color;
    }
    else
        return false;
    entry.enabled = renderer.enabled();
    entry.sharedMaterial = renderer.sharedMaterial;
    entry.maskInteraction = renderer.maskInteraction;
    return true;
}
} // namespace

void PropertiesSaver::GameObjectEntry::Bind(Engine::TypeBuilder<GameObjectEntry>& t)
{
    t.Field("go", &GameObjectEntry::go).Field("active", &GameObjectEntry::active);
}

void PropertiesSaver::TransformEntry::Bind(Engine::TypeBuilder<TransformEntry>& t)
{
    t.Field("transform", &TransformEntry::transform)
        .Field("localPosition", &TransformEntry::localPosition)
        .Field("localRotation", &TransformEntry::localRotation)
        .Field("localScale", &TransformEntry::localScale)
        .Field("parent", &TransformEntry::parent);
}

void PropertiesSaver::RendererEntry::Bind(Engine::TypeBuilder<RendererEntry>& t)
{
    t.Field("componentRenderer", &RendererEntry::componentRenderer)
        .Field("enabled", &RendererEntry::enabled)
        .Field("sprite", &RendererEntry::sprite)
        .Field("sharedMaterial", &RendererEntry::sharedMaterial)
        .Field("flipX", &RendererEntry::flipX)
        .Field("flipY", &RendererEntry::flipY)
        .Field("maskInteraction", &RendererEntry::maskInteraction)
        .Field("color", &RendererEntry::color);
}

void PropertiesSaver::ComponentEntry::Bind(Engine::TypeBuilder<ComponentEntry>& t)
{
    t.Field("component", &ComponentEntry::component).Field("enabled", &ComponentEntry::enabled);
}

void PropertiesSaver::SaverEntry::Bind(Engine::TypeBuilder<SaverEntry>& t)
{
    t.Field("componetSaver", &SaverEntry::componetSaver).Field("saverName", &SaverEntry::saverName);
}

void PropertiesSaver::PlayerHelperEntry::Bind(Engine::TypeBuilder<PlayerHelperEntry>& t)
{
    t.Field("componetPlayerHelper", &PlayerHelperEntry::componetPlayerHelper)
        .Field("playRangeName", &PlayerHelperEntry::playRangeName);
}

void PropertiesSaver::Saver::Bind(Engine::TypeBuilder<Saver>& t)
{
    t.Field("name", &Saver::name)
        .Field("group", &Saver::group)
        .Field("OnLoadBegin", &Saver::OnLoadBegin)
        .Field("gameObjectEntries", &Saver::gameObjectEntries)
        .Field("transformEntries", &Saver::transformEntries)
        .Field("rendererEntries", &Saver::rendererEntries)
        .Field("componentEntries", &Saver::componentEntries)
        .Field("saverEntries", &Saver::saverEntries)
        .Field("playerHelperEntries", &Saver::playerHelperEntries)
        .Field("OnLoadEnd", &Saver::OnLoadEnd);
}

void PropertiesSaver::Bind(Engine::TypeBuilder<PropertiesSaver>& t)
{
    t.Field("gameObjectsToSave", &PropertiesSaver::gameObjectsToSave)
        .Field("transformsToSave", &PropertiesSaver::transformsToSave)
        .Field("renderersToSave", &PropertiesSaver::renderersToSave)
        .Field("componentsToSave", &PropertiesSaver::componentsToSave)
        .Field("saverList", &PropertiesSaver::saverList)
        .Field("isEditorRecording", &PropertiesSaver::isEditorRecording)
        .Field("saverIndex2", &PropertiesSaver::saverIndex2)
        .Method<std::string>("Load", &PropertiesSaver::Load)
        .Method<int>("Load", &PropertiesSaver::Load)
        .Method<std::string>("Add", &PropertiesSaver::Add)
        .Method<std::string>("Save", &PropertiesSaver::Save)
        .Method<int>("Save", &PropertiesSaver::Save)
        .Method("ClearAllToSave", &PropertiesSaver::ClearAllToSave)
        .Method("ClearMissingItems", &PropertiesSaver::ClearMissingItems);
}

void PropertiesSaver::Load(const std::string& path)
{
    Load(path, true);
}

void PropertiesSaver::Load(const std::string& path, bool apply)
{
    const int index = GetIndexByPath(path);
    if (index < 0)
    {
        Engine::Log::Error("{} Saver: {} is not existed", gameObject().name(), path);
        return;
    }
    Load(index, apply);
}

void PropertiesSaver::Load(int seaverIndex)
{
    Load(seaverIndex, true);
}

void PropertiesSaver::Load(int index, bool apply)
{
    if (isEditorRecording)
    {
        Engine::Log::Error("Properties saver can not load in recording mode");
        return;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= saverList.size())
    {
        Engine::Log::Error("Invalid saver index");
        return;
    }
    // Call lists, nested restores and activation notifications run game code in the middle of a restore,
    // which may change this saver or destroy it at once: the restore works on a copy of the snapshot and
    // stops when the saver is gone.
    const Engine::Ref<PropertiesSaver> self(this);
    const Saver snapshot = saverList[static_cast<std::size_t>(index)];
    const std::string objectName = gameObject().name();

    if (apply)
    {
        snapshot.OnLoadBegin.Invoke(this);
        if (!self)
            return;
    }

    for (const SaverEntry& e : snapshot.saverEntries)
    {
        PropertiesSaver* other = e.componetSaver.Get();
        if (!other || e.saverName.empty())
            Engine::Log::Error("{} PropertiesSaver is not config correctly", objectName);
        else
            other->Load(e.saverName, apply);
        if (!self)
            return;
    }

    gameObjectsToSave.clear();
    for (const GameObjectEntry& e : snapshot.gameObjectEntries)
    {
        Engine::GameObject* go = e.go.Get();
        if (!go)
        {
            Engine::Log::Error("{} Properties Save go is null", objectName);
            continue;
        }
        if (apply)
        {
            go->SetActive(e.active);
            if (!self)
                return;
        }
        gameObjectsToSave.push_back(e.go);
    }

    componentsToSave.clear();
    for (const ComponentEntry& e : snapshot.componentEntries)
    {
        Engine::Component* component = e.component.Get();
        if (!component)
            continue;
        if (apply && HasEnabledSwitch(component))
        {
            component->SetEnabled(e.enabled);
            if (!self)
                return;
        }
        componentsToSave.push_back(e.component);
    }

    transformsToSave.clear();
    for (const TransformEntry& e : snapshot.transformEntries)
    {
        if (!e.transform)
        {
            Engine::Log::Error("{} Properties Saver transform is null", objectName);
            continue;
        }
        if (apply)
        {
            Engine::Transform* parent = e.parent.Get();
            if (!parent)
                Engine::Log::Error("{} Properties Saver transform parent missed", objectName);
            else if (e.transform->parent() != parent)
            {
                // The local values are set next, so the world placement need not be kept.
                e.transform->SetParent(parent, false);
                if (!self)
                    return;
            }
            if (Engine::Transform* t = e.transform.Get())
            {
                t->SetLocalPosition(e.localPosition);
                t->SetLocalRotation(e.localRotation);
                t->SetLocalScale(e.localScale);
            }
        }
        transformsToSave.push_back(e.transform);
    }

    renderersToSave.clear();
    for (const RendererEntry& e : snapshot.rendererEntries)
    {
        Engine::RendererComponent* renderer = e.componentRenderer.Get();
        auto* sprite = dynamic_cast<Engine::SpriteRenderer*>(renderer);
        auto* shape = dynamic_cast<Engine::SpriteShapeRenderer*>(renderer);
        if (!sprite && !shape)
            continue;
        if (apply)
        {
            if (sprite)
            {
                if (!e.sprite)
                    Engine::Log::Error("{}Properties Saver Sprite is null ", objectName);
                else
                    sprite->SetSprite(e.sprite);
            }
            if (!e.sharedMaterial)
                Engine::Log::Error("{}Properties Saver shared material is null ", objectName);
            else
            {
                renderer->sharedMaterial = e.sharedMaterial;
                renderer->SetEnabled(e.enabled);
            }
            if (sprite)
            {
                sprite->flipX = e.flipX;
                sprite->flipY = e.flipY;
                sprite->color = e.color;
            }
            else
                shape->color = e.color;
            renderer->maskInteraction = e.maskInteraction;
        }
        renderersToSave.push_back(e.componentRenderer);
    }

    for (const PlayerHelperEntry& e : snapshot.playerHelperEntries)
    {
        if (e.playRangeName.empty())
            Engine::Log::Error(" PropertiesSaver is not config correctly");
        else if (PlayerHelper* helper = e.componetPlayerHelper.Get())
            helper->PrepareExecute(e.playRangeName);
        else
            Engine::Log::Error("{} PropertiesSaver is not config correctly", objectName);
        if (!self)
            return;
    }

    if (apply)
        snapshot.OnLoadEnd.Invoke(this);
}

std::optional<std::pair<std::string, std::string>> PropertiesSaver::GetSaverGroupAndNameFromPath(std::string_view path)
{
    const std::size_t dot = path.find('.');
    if (dot == std::string_view::npos)
        return std::pair<std::string, std::string>{std::string(), std::string(path)};
    if (path.find('.', dot + 1) != std::string_view::npos)
    {
        Engine::Log::Error("Invalid saver path: {}", path);
        return std::nullopt;
    }
    return std::pair<std::string, std::string>{std::string(path.substr(0, dot)), std::string(path.substr(dot + 1))};
}

int PropertiesSaver::GetIndexByPath(std::string_view path) const
{
    const auto parts = GetSaverGroupAndNameFromPath(path);
    if (!parts)
        return -1;
    for (std::size_t i = 0; i < saverList.size(); ++i)
        if (saverList[i].group == parts->first && saverList[i].name == parts->second)
            return static_cast<int>(i);
    return -1;
}

PropertiesSaver::Saver* PropertiesSaver::GetSaverByPath(std::string_view path)
{
    const int index = GetIndexByPath(path);
    return index < 0 ? nullptr : &saverList[static_cast<std::size_t>(index)];
}

std::vector<PropertiesSaver::Saver*> PropertiesSaver::GetSaverByGroup(std::string_view groupName)
{
    std::vector<Saver*> found;
    for (Saver& s : saverList)
        if (s.group == groupName)
            found.push_back(&s);
    return found;
}

std::vector<std::pair<std::string, std::vector<PropertiesSaver::Saver*>>> PropertiesSaver::GetAllSaversByGroups()
{
    std::vector<std::pair<std::string, std::vector<Saver*>>> groups;
    for (Saver& s : saverList)
    {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == s.group; });
        if (it == groups.end())
            groups.push_back({s.group, {&s}});
        else
            it->second.push_back(&s);
    }
    return groups;
}

std::vector<std::string> PropertiesSaver::GetAllGroupNames() const
{
    std::vector<std::string> names;
    for (const Saver& s : saverList)
        if (std::find(names.begin(), names.end(), s.group) == names.end())
            names.push_back(s.group);
    return names;
}

std::string PropertiesSaver::GetPath(const Saver& saver)
{
    return saver.group.empty() ? saver.name : saver.group + "." + saver.name;
}

std::vector<std::string> PropertiesSaver::GetAllSaverPaths() const
{
    std::vector<std::string> paths;
    for (const std::string& group : GetAllGroupNames())
        for (const Saver& s : saverList)
            if (s.group == group)
                paths.push_back(GetPath(s));
    return paths;
}

void PropertiesSaver::Record(Saver& saver) const
{
    saver.gameObjectEntries.clear();
    for (const auto& ref : gameObjectsToSave)
        if (const Engine::GameObject* go = ref.Get())
            saver.gameObjectEntries.push_back({.go = ref, .active = go->activeSelf()});
    saver.transformEntries.clear();
    for (const auto& ref : transformsToSave)
        if (const Engine::Transform* t = ref.Get())
            saver.transformEntries.push_back({.transform = ref,
                                              .localPosition = t->localPosition(),
                                              .localRotation = t->localRotation(),
                                              .localScale = t->localScale(),
                                              .parent = t->parent()});
    saver.rendererEntries.clear();
    for (const auto& ref : renderersToSave)
        if (const Engine::RendererComponent* renderer = ref.Get())
        {
            RendererEntry entry;
            if (RecordLooks(*renderer, entry))
                entry.componentRenderer = ref;
            else
                entry = RendererEntry{.sharedMaterial = nullptr};
            saver.rendererEntries.push_back(std::move(entry));
        }
    saver.componentEntries.clear();
    for (const auto& ref : componentsToSave)
        if (const Engine::Component* c = ref.Get(); HasEnabledSwitch(c))
            saver.componentEntries.push_back({.component = ref, .enabled = c->enabled()});
}

void PropertiesSaver::Add(const std::string& path)
{
    const auto parts = GetSaverGroupAndNameFromPath(path);
    if (!parts)
        return;
    Saver saver;
    saver.name = path.empty() ? "Saver " + std::to_string(saverList.size()) : parts->second;
    saver.group = parts->first;
    Record(saver);
    saverList.push_back(std::move(saver));
    ClearAllToSave();
}

void PropertiesSaver::Save(const std::string& name)
{
    for (std::size_t i = 0; i < saverList.size(); ++i)
        if (saverList[i].name == name)
        {
            Save(static_cast<int>(i));
            return;
        }
    Add(name);
}

void PropertiesSaver::Save(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= saverList.size())
    {
        Engine::Log::Warning("Invalid saver index");
        return;
    }
    Record(saverList[static_cast<std::size_t>(index)]);
    ClearAllToSave();
}

void PropertiesSaver::Save(Saver& saver)
{
    for (GameObjectEntry& e : saver.gameObjectEntries)
        if (const Engine::GameObject* go = e.go.Get())
            e.active = go->activeSelf();
    for (TransformEntry& e : saver.transformEntries)
        if (const Engine::Transform* t = e.transform.Get())
        {
            e.localPosition = t->localPosition();
            e.localRotation = t->localRotation();
            e.localScale = t->localScale();
            e.parent = t->parent();
        }
    for (RendererEntry& e : saver.rendererEntries)
        if (const Engine::RendererComponent* renderer = e.componentRenderer.Get())
            RecordLooks(*renderer, e);
    for (ComponentEntry& e : saver.componentEntries)
        if (const Engine::Component* c = e.component.Get(); HasEnabledSwitch(c))
            e.enabled = c->enabled();
}

void PropertiesSaver::ClearAllToSave()
{
    gameObjectsToSave.clear();
    transformsToSave.clear();
    renderersToSave.clear();
    componentsToSave.clear();
}

void PropertiesSaver::ClearMissingItems()
{
    for (Saver& s : saverList)
    {
        std::erase_if(s.gameObjectEntries, [](const GameObjectEntry& e) { return !e.go; });
        std::erase_if(s.transformEntries, [](const TransformEntry& e) { return !e.transform; });
        std::erase_if(s.rendererEntries, [](const RendererEntry& e) { return !e.componentRenderer; });
    }
}

} // namespace Oskelle
