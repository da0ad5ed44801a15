#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Engine
{

class Object;

/// Collects problems while reading fields, naming the file and the entry of each. Whoever reads a file with
/// references supplies what they resolve to: scene files their objects, components and assets.
class FieldReader
{
public:
    explicit FieldReader(std::string source) : _source(std::move(source)) {}
    virtual ~FieldReader() = default;

    /// Reports a problem with the current entry.
    void Error(std::string_view message);
    std::size_t errorCount() const { return _errors; }
    /// The file and entry being read, as messages name them ("level.scene.json: object \"Door\", ...").
    std::string Where() const;

    /// Names a nested entry for the messages given while it lives.
    class Entry
    {
    public:
        Entry(FieldReader& reader, std::string name) : _reader(reader) { _reader._entries.push_back(std::move(name)); }
        ~Entry() { _reader._entries.pop_back(); }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        FieldReader& _reader;
    };

    /// Which components a look-up takes.
    using Accepts = std::function<bool(const Object&)>;
    /// The scene object of the file with this id; null when there is none (reported by the caller).
    virtual Object* FindObject(std::string_view id);
    /// The component with this component id when `accepts` takes it, else the first component `accepts` takes
    /// on the object with this id; null when there is none.
    virtual Object* FindComponent(std::string_view id, const Accepts& accepts);
    /// An asset of the C++ type `type` by resource path; null (reported) when it cannot be loaded. This base
    /// has no loader and reports every asset as not available; scene files load through the resource loader.
    virtual std::shared_ptr<const void> LoadAsset(std::type_index type, std::string_view path);
    /// The same for an asset kind loaded for changing (Assets::LoadMutable); other kinds are reported.
    virtual std::shared_ptr<void> LoadMutableAsset(std::type_index type, std::string_view path);

protected:
    virtual void OnError(const std::string& where, std::string_view message);

private:
    std::string _source;
    std::vector<std::string> _entries;
    std::size_t _errors = 0;
};

/// Maps references while a hierarchy is copied: a reference into the copied hierarchy goes to the copy.
class FieldCopier
{
public:
    virtual ~FieldCopier() = default;
    virtual Object* Map(Object* original) { return original; }
};

} // namespace Engine
