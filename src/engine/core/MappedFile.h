#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace Engine
{

/// A file's bytes mapped read-only into memory: the system reads a page from disk when it is first touched,
/// so opening a large file of which little is used (a font collection of which a few glyphs are drawn) reads
/// little. The bytes stay valid while the object lives. Any thread.
class MappedFile
{
public:
    /// The mapped file; null, with the reason in `error`, when it is missing, is not a regular file or cannot
    /// be mapped.
    static std::shared_ptr<const MappedFile> Open(const std::filesystem::path& file, std::string& error);

    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const std::uint8_t* data() const { return _data; }
    std::size_t size() const { return _size; }

private:
    MappedFile(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}

    const std::uint8_t* _data;
    std::size_t _size;
};

} // namespace Engine
