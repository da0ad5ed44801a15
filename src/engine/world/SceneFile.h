#pragma once

#include "engine/reflect/FieldReader.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine
{

class Component;
class GameObject;
class Scene;

/// An object template: a file that describes one object with its components, fields and children
/// (see docs/scene-files.md), loaded by the resource loader from "<path>.template.json" and copied into a
/// scene by World::Instantiate. Its structure is checked when it is loaded; its field values when it is
/// copied.
class ObjectTemplate
{
public:
    /// Parses and checks a template; null (and logged, naming `source`) when it is not one.
    static std::shared_ptr<ObjectTemplate> Parse(std::string_view text, std::string source);
    static std::shared_ptr<ObjectTemplate> LoadFile(const std::filesystem::path& file);

    const nlohmann::json& document() const { return _document; }
    const std::string& source() const { return _source; }

private:
    nlohmann::json _document;
    std::string _source;
};

/// Reads fields as scene files do: the objects and components of the file by the ids it was given, and assets
/// through the resource loader.
class SceneFileReader : public FieldReader
{
public:
    using FieldReader::FieldReader;
    std::unordered_map<std::string, GameObject*> objects;
    std::unordered_map<std::string, Component*> components;

    Object* FindObject(std::string_view id) override;
    Object* FindComponent(std::string_view id, const Accepts& accepts) override;
    std::shared_ptr<const void> LoadAsset(std::type_index type, std::string_view path) override;
    std::shared_ptr<void> LoadMutableAsset(std::type_index type, std::string_view path) override;
};

/// Builds scene objects from a scene or template document: first the objects and their components (no
/// notification is sent, the objects are not yet active in the hierarchy), then the field values, once
/// every object of the file exists so that references can be resolved. Work can be spread over frames.
///
/// A document whose structure is wrong (not an object, "objects" not a list, an object entry that is not an
/// object, an id used twice) fails as a whole. An unknown component type, field or operation, a value that
/// does not fit and a reference to a missing id are reported with the file and the entry, and left out.
class SceneBuilder
{
public:
    /// Builds a scene document (`{"objects": [...]}`) into `scene`, as roots.
    static std::unique_ptr<SceneBuilder> ForScene(const nlohmann::json& document, std::string source, Scene& scene);
    /// Builds a template document (`{"object": {...}}`) as one root of `scene`, kept inactive (activeSelf
    /// false) until the caller places and activates it; the flag the file gives is in templateActive().
    static std::unique_ptr<SceneBuilder> ForTemplate(const nlohmann::json& document, std::string source,
                                                     Scene& scene);
    ~SceneBuilder();

    /// Creates up to `maxObjects` objects, or reads the fields when all exist. True when the build is over.
    bool Step(std::size_t maxObjects);
    /// Runs every remaining step.
    void Finish();
    bool done() const { return _done; }
    /// The structure was wrong; nothing built should be used (the caller discards it).
    bool failed() const { return _failed; }
    std::size_t errorCount() const;
    /// 0 to 1.
    float progress() const;
    /// The root objects built, in file order.
    const std::vector<GameObject*>& roots() const { return _roots; }
    bool templateActive() const { return _templateActive; }

    /// Checks only the structure of a document; used when a template is loaded.
    static bool CheckStructure(const nlohmann::json& document, const std::string& source, bool isTemplate);

private:
    struct PendingObject
    {
        const nlohmann::json* entry;
        GameObject* parent;
        std::string entryName;
    };
    struct PendingFields
    {
        Component* component;
        const nlohmann::json* fields;
        std::string entryName;
    };
    SceneBuilder(const nlohmann::json& document, std::string source, Scene& scene, bool isTemplate);
    void BuildObject(const PendingObject& pending);
    void ReadAllFields();

    nlohmann::json _document;
    std::string _source;
    Scene& _scene;
    bool _isTemplate;
    std::unique_ptr<SceneFileReader> _reader;
    std::vector<PendingObject> _objects;
    std::vector<PendingFields> _fields;
    std::vector<GameObject*> _roots;
    std::size_t _total = 0, _built = 0;
    bool _done = false, _failed = false, _templateActive = true;
};

/// How a file is named in messages: its path below the assets folder when it is there, else as given.
std::string SourceName(const std::filesystem::path& file);

} // namespace Engine
