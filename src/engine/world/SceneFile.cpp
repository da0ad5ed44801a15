#include "engine/world/SceneFile.h"

#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <unordered_set>

namespace Engine
{

std::string SourceName(const std::filesystem::path& file)
{
    std::error_code ec;
    auto folder = std::filesystem::weakly_canonical(Assets::Folder(), ec);
    auto full = std::filesystem::weakly_canonical(file, ec);
    if (!ec)
    {
        auto relative = full.lexically_relative(folder);
        if (!relative.empty() && *relative.begin() != "..")
            return relative.generic_string();
    }
    return file.generic_string();
}

namespace
{
const char* const objectKeys[] = {"id", "name", "tag", "layer", "active", "position", "rotation", "scale",
                                  "components", "children"};
const char* const componentKeys[] = {"type", "id", "enabled", "fields"};

template <std::size_t N> bool IsOneOf(const std::string& key, const char* const (&keys)[N])
{
    return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; });
}

std::string EntryName(const nlohmann::json& entry, const std::string& parentPath, std::string* path)
{
    std::string name = "GameObject";
    if (entry.is_object())
    {
        if (entry.contains("name") && entry["name"].is_string())
            name = entry["name"].get<std::string>();
        else if (entry.contains("id") && entry["id"].is_string())
            name = entry["id"].get<std::string>();
    }
    *path = parentPath.empty() ? name : parentPath + "/" + name;
    return "object \"" + *path + "\"";
}

// The structural check: what makes a document unusable as a whole.
struct StructureCheck
{
    FieldReader& reader;
    std::unordered_set<std::string> ids;
    std::size_t objects = 0;

    bool Id(const nlohmann::json& holder)
    {
        if (!holder.contains("id"))
            return true;
        if (!holder["id"].is_string() || holder["id"].get<std::string>().empty())
        {
            reader.Error("\"id\" must be a non-empty text");
            return false;
        }
        if (!ids.insert(holder["id"].get<std::string>()).second)
        {
            reader.Error(fmt::format("id \"{}\" is used twice", holder["id"].get<std::string>()));
            return false;
        }
        return true;
    }

    bool Object(const nlohmann::json& entry, const std::string& parentPath)
    {
        std::string path;
        bool ok = Own(entry, parentPath, path);
        if (ok && entry.contains("children"))
            for (const auto& child : entry["children"])
                ok = Object(child, path) && ok;
        return ok;
    }

    // The entry itself, without its children (which name their own entries).
    bool Own(const nlohmann::json& entry, const std::string& parentPath, std::string& path)
    {
        FieldReader::Entry where(reader, EntryName(entry, parentPath, &path));
        if (!entry.is_object())
        {
            reader.Error("expected an object entry: {\"name\": ..., \"components\": [...]}");
            return false;
        }
        ++objects;
        bool ok = Id(entry);
        if (entry.contains("components"))
        {
            const auto& components = entry["components"];
            if (!components.is_array())
            {
                reader.Error("\"components\" must be a list");
                return false;
            }
            for (std::size_t i = 0; i < components.size(); ++i)
            {
                FieldReader::Entry c(reader, "component " + std::to_string(i));
                if (!components[i].is_object() || !components[i].contains("type") || !components[i]["type"].is_string())
                {
                    reader.Error("expected a component entry: {\"type\": ..., \"fields\": {...}}");
                    ok = false;
                    continue;
                }
                ok = Id(components[i]) && ok;
            }
        }
        if (entry.contains("children") && !entry["children"].is_array())
        {
            reader.Error("\"children\" must be a list");
            return false;
        }
        return ok;
    }
};
} // namespace

Object* SceneFileReader::FindObject(std::string_view id)
{
    auto it = objects.find(std::string(id));
    return it == objects.end() ? nullptr : it->second;
}

Object* SceneFileReader::FindComponent(std::string_view id, const Accepts& accepts)
{
    if (auto it = components.find(std::string(id)); it != components.end())
        return accepts(*it->second) ? it->second : nullptr;
    if (auto it = objects.find(std::string(id)); it != objects.end())
        for (std::size_t i = 0; i < it->second->componentCount(); ++i)
            if (Component* c = it->second->GetComponentAt(i); accepts(*c))
                return c;
    return nullptr;
}

std::shared_ptr<const void> SceneFileReader::LoadAsset(std::type_index type, std::string_view path)
{
    std::string error;
    auto asset = Assets::LoadErased(type, path, &error);
    if (!asset)
        Error(error);
    return asset;
}

std::shared_ptr<void> SceneFileReader::LoadMutableAsset(std::type_index type, std::string_view path)
{
    std::string error;
    auto asset = Assets::LoadMutableErased(type, path, &error);
    if (!asset)
        Error(error);
    return asset;
}

namespace
{
/// The most templates one placed object may nest.
constexpr int MaxTemplateDepth = 8;

/// Merges `fields` over the "fields" of every component with the id `id` below `entry`. False when none has it.
bool OverrideFields(nlohmann::json& entry, const std::string& id, const nlohmann::json& fields)
{
    bool found = false;
    if (entry.contains("components") && entry["components"].is_array())
        for (auto& component : entry["components"])
            if (component.is_object() && component.value("id", "") == id)
            {
                if (!component.contains("fields") || !component["fields"].is_object())
                    component["fields"] = nlohmann::json::object();
                component["fields"].merge_patch(fields);
                found = true;
            }
    if (entry.contains("children") && entry["children"].is_array())
        for (auto& child : entry["children"])
            found = OverrideFields(child, id, fields) || found;
    return found;
}

/// Replaces every object entry that places a template ("template": path) by the template's object, the entry's
/// own keys over the template's, its components and children after the template's, and its "overrides" (fields
/// by component id) merged into the template's components.
void ExpandTemplates(nlohmann::json& entry, FieldReader& reader, int depth)
{
    if (!entry.is_object())
        return;
    if (entry.contains("template"))
    {
        std::string dummy;
        FieldReader::Entry where(reader, EntryName(entry, "", &dummy));
        const nlohmann::json& path = entry["template"];
        std::shared_ptr<const ObjectTemplate> source;
        if (!path.is_string())
            reader.Error("\"template\" must be a template's resource path");
        else if (depth >= MaxTemplateDepth)
            reader.Error(fmt::format("templates nest deeper than {}", MaxTemplateDepth));
        else
        {
            std::string error;
            source = std::static_pointer_cast<const ObjectTemplate>(
                Assets::LoadErased(typeid(ObjectTemplate), path.get<std::string>(), &error));
            if (!source)
                reader.Error(error);
        }
        nlohmann::json placed = source ? source->document()["object"] : nlohmann::json::object();
        for (const auto& [key, value] : entry.items())
        {
            if (key == "template" || key == "overrides")
                continue;
            if ((key == "components" || key == "children") && value.is_array() && placed.contains(key) &&
                placed[key].is_array())
                for (const auto& item : value)
                    placed[key].push_back(item);
            else
                placed[key] = value;
        }
        if (entry.contains("overrides"))
        {
            if (!entry["overrides"].is_object())
                reader.Error("\"overrides\" must map component ids to fields");
            else
                for (const auto& [id, fields] : entry["overrides"].items())
                    if (!fields.is_object() || !OverrideFields(placed, id, fields))
                        reader.Error(fmt::format("\"overrides\": no component \"{}\" with fields to override", id));
        }
        entry = std::move(placed);
        ExpandTemplates(entry, reader, depth + 1);
        return;
    }
    if (entry.contains("children") && entry["children"].is_array())
        for (auto& child : entry["children"])
            ExpandTemplates(child, reader, depth);
}
} // namespace

bool SceneBuilder::CheckStructure(const nlohmann::json& document, const std::string& source, bool isTemplate)
{
    SceneFileReader reader(source);
    StructureCheck check{reader, {}, 0};
    if (!document.is_object())
    {
        reader.Error(isTemplate ? "expected {\"object\": {...}}" : "expected {\"objects\": [...]}");
        return false;
    }
    for (const auto& [key, value] : document.items())
        if (key != (isTemplate ? "object" : "objects") && key != "name")
        {
            reader.Error(fmt::format("unknown key \"{}\"", key));
            return false;
        }
    if (isTemplate)
    {
        if (!document.contains("object"))
        {
            reader.Error("a template needs \"object\": the one object it describes");
            return false;
        }
        return check.Object(document["object"], "");
    }
    if (!document.contains("objects"))
        return true;
    if (!document["objects"].is_array())
    {
        reader.Error("\"objects\" must be a list");
        return false;
    }
    bool ok = true;
    for (const auto& entry : document["objects"])
        ok = check.Object(entry, "") && ok;
    return ok;
}

SceneBuilder::SceneBuilder(const nlohmann::json& document, std::string source, Scene& scene, bool isTemplate)
    : _document(document), _source(std::move(source)), _scene(scene), _isTemplate(isTemplate),
      _reader(std::make_unique<SceneFileReader>(_source))
{
    if (!isTemplate && _document.is_object() && _document.contains("objects") && _document["objects"].is_array())
        for (auto& entry : _document["objects"])
            ExpandTemplates(entry, *_reader, 0);
    else if (isTemplate && _document.is_object() && _document.contains("object"))
        ExpandTemplates(_document["object"], *_reader, 0);
    if (!CheckStructure(_document, _source, isTemplate))
    {
        _failed = _done = true;
        return;
    }
    // Depth first in file order: the stack holds siblings in reverse.
    auto count = [](const nlohmann::json& entry, auto& self) -> std::size_t {
        std::size_t n = 1;
        if (entry.contains("children"))
            for (const auto& c : entry["children"])
                n += self(c, self);
        return n;
    };
    if (isTemplate)
    {
        _objects.push_back({&_document["object"], nullptr, ""});
        _total = count(_document["object"], count);
    }
    else if (_document.contains("objects"))
    {
        const auto& roots = _document["objects"];
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        {
            _objects.push_back({&*it, nullptr, ""});
            _total += count(*it, count);
        }
    }
}

SceneBuilder::~SceneBuilder() = default;

std::unique_ptr<SceneBuilder> SceneBuilder::ForScene(const nlohmann::json& document, std::string source, Scene& scene)
{
    return std::unique_ptr<SceneBuilder>(new SceneBuilder(document, std::move(source), scene, false));
}

std::unique_ptr<SceneBuilder> SceneBuilder::ForTemplate(const nlohmann::json& document, std::string source,
                                                        Scene& scene)
{
    return std::unique_ptr<SceneBuilder>(new SceneBuilder(document, std::move(source), scene, true));
}

std::size_t SceneBuilder::errorCount() const { return _reader->errorCount(); }

float SceneBuilder::progress() const
{
    if (_done)
        return 1;
    // Creating objects is most of the work; reading the fields is the last tenth.
    return _total ? 0.9f * static_cast<float>(_built) / static_cast<float>(_total) : 0.9f;
}

bool SceneBuilder::Step(std::size_t maxObjects)
{
    if (_done)
        return true;
    std::size_t made = 0;
    while (!_objects.empty() && made < maxObjects)
    {
        PendingObject p = _objects.back();
        _objects.pop_back();
        BuildObject(p);
        ++made;
    }
    if (_objects.empty() && made < maxObjects)
    {
        ReadAllFields();
        _done = true;
    }
    return _done;
}

void SceneBuilder::Finish()
{
    while (!Step(static_cast<std::size_t>(-1)))
    {
    }
}

void SceneBuilder::BuildObject(const PendingObject& p)
{
    const nlohmann::json& entry = *p.entry;
    std::string path;
    std::string entryName = EntryName(entry, p.entryName, &path);
    FieldReader& r = *_reader;
    FieldReader::Entry where(r, entryName);

    std::string name = "GameObject";
    if (entry.contains("name"))
    {
        if (entry["name"].is_string())
            name = entry["name"].get<std::string>();
        else
            r.Error("\"name\" must be a text");
    }
    else if (entry.contains("id"))
        name = entry["id"].get<std::string>();

    GameObject& o = p.parent ? p.parent->CreateChild(name) : _scene.CreateObject(name);
    if (!p.parent)
    {
        _roots.push_back(&o);
        if (_isTemplate)
            o.SetActive(false);
    }
    if (entry.contains("id"))
        _reader->objects[entry["id"].get<std::string>()] = &o;

    for (const auto& [key, value] : entry.items())
        if (!IsOneOf(key, objectKeys))
            r.Error(fmt::format("unknown key \"{}\"", key));

    if (entry.contains("active"))
    {
        bool active = true;
        if (Detail::ReadBool(&active, entry["active"], r))
        {
            if (_isTemplate && !p.parent)
                _templateActive = active;
            else
                o.SetActive(active);
        }
    }
    if (entry.contains("tag"))
    {
        if (entry["tag"].is_string())
            o.SetTag(entry["tag"].get<std::string>());
        else
            r.Error("\"tag\" must be a text");
    }
    if (entry.contains("layer"))
    {
        const auto& layer = entry["layer"];
        if (layer.is_string())
        {
            int number = Layers::NameToLayer(layer.get<std::string>());
            if (number < 0)
                r.Error(fmt::format("unknown layer \"{}\"", layer.get<std::string>()));
            else
                o.SetLayer(number);
        }
        else if (layer.is_number_integer() && layer.get<int>() >= 0 && layer.get<int>() <= 31)
            o.SetLayer(layer.get<int>());
        else
            r.Error("\"layer\" must be a layer name or a number from 0 to 31");
    }
    Transform& t = o.transform();
    if (entry.contains("position"))
    {
        FieldReader::Entry e(r, "\"position\"");
        Vector3 v = t.localPosition();
        if (FieldTraits<Vector3>::Type().read(&v, entry["position"], r))
            t.SetLocalPosition(v);
    }
    if (entry.contains("rotation"))
    {
        FieldReader::Entry e(r, "\"rotation\"");
        Quaternion q = t.localRotation();
        if (FieldTraits<Quaternion>::Type().read(&q, entry["rotation"], r))
            t.SetLocalRotation(q);
    }
    if (entry.contains("scale"))
    {
        FieldReader::Entry e(r, "\"scale\"");
        Vector3 v = t.localScale();
        if (FieldTraits<Vector3>::Type().read(&v, entry["scale"], r))
            t.SetLocalScale(v);
    }

    if (entry.contains("components"))
    {
        for (const auto& c : entry["components"])
        {
            std::string typeName = c["type"].get<std::string>();
            FieldReader::Entry ce(r, "component " + typeName);
            for (const auto& [key, value] : c.items())
                if (!IsOneOf(key, componentKeys))
                    r.Error(fmt::format("unknown key \"{}\"", key));
            const TypeInfo* type = Registry::Find(typeName);
            if (!type || !type->isComponent)
            {
                r.Error(fmt::format("unknown component type \"{}\"", typeName));
                continue;
            }
            if (type->cppType == std::type_index(typeid(Transform)))
            {
                r.Error("the transform is given by the object's \"position\", \"rotation\" and \"scale\"");
                continue;
            }
            if (!type->create)
            {
                r.Error(fmt::format("{} cannot be created (it is abstract)", typeName));
                continue;
            }
            Component* component = o.AddComponent(*type);
            if (!component)
                continue;
            if (c.contains("id"))
                _reader->components[c["id"].get<std::string>()] = component;
            if (c.contains("enabled"))
            {
                bool enabled = true;
                if (Detail::ReadBool(&enabled, c["enabled"], r))
                    component->SetEnabled(enabled);
            }
            const nlohmann::json* fields = c.contains("fields") ? &c["fields"] : nullptr;
            _fields.push_back({component, fields, entryName + ", component " + typeName});
        }
    }
    if (entry.contains("children"))
    {
        const auto& children = entry["children"];
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            _objects.push_back({&*it, &o, path});
    }
    ++_built;
}

void SceneBuilder::ReadAllFields()
{
    static const nlohmann::json none;
    for (const PendingFields& f : _fields)
    {
        FieldReader::Entry where(*_reader, f.entryName);
        const TypeInfo& type = *f.component->type();
        void* self = SelfOf(f.component);
        if (f.fields)
            Registry::ReadFields(type, self, *f.fields, *_reader);
        // Every call list of a loaded component is set up, also those the file leaves out.
        for (const FieldInfo* field : type.AllFields())
            if (field->type->kind == FieldKind::CallList && !(f.fields && f.fields->is_object() && f.fields->contains(field->name)))
                field->type->read(field->address(self), none, *_reader);
    }
    _fields.clear();
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::Parse(std::string_view text, std::string source)
{
    std::string error;
    auto doc = Json::Parse(text, &error);
    if (!doc)
    {
        Log::Error("{}: not a valid JSON document: {}", source, error);
        return nullptr;
    }
    if (!SceneBuilder::CheckStructure(*doc, source, true))
        return nullptr;
    auto t = std::make_shared<ObjectTemplate>();
    t->_document = std::move(*doc);
    t->_source = std::move(source);
    return t;
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::LoadFile(const std::filesystem::path& file)
{
    auto text = Files::ReadText(file);
    if (!text)
    {
        Log::Error("Object template {} cannot be read", SourceName(file));
        return nullptr;
    }
    return Parse(*text, SourceName(file));
}

namespace
{
[[maybe_unused]] const bool templateKindRegistered = [] {
    Assets::RegisterKind<ObjectTemplate>(
        "object template", {".template.json"},
        [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<ObjectTemplate> {
            auto t = ObjectTemplate::LoadFile(file);
            if (!t)
                error = "it is not a valid object template (see the errors above)";
            return t;
        });
    return true;
}();
} // namespace

} // namespace Engine
