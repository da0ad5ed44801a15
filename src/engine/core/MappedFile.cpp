/*
 * Opens a file, checks that it is regular and not empty, maps it whole and closes the descriptor,
 * handing out a shared object whose destructor unmaps the bytes; a failure at any step fills the
 * error text and returns null.
 */
#include "engine/core/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine
{

std::shared_ptr<const MappedFile> MappedFile::Open(const std::filesystem::path& file, std::string& error)
{
    // Not following a FIFO or a device into a blocking open or read: only regular files are mapped.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        // The struct starts zeroed, so a mode still at 0 is taken to mean that fstat itself failed
        // and errno has the reason.
        error = !S_ISREG(info.st_mode) && info.st_mode != 0 ? "it is not a regular file" : std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    // mmap refuses a length of 0, so an empty file is caught here and gets a clearer message.
    if (size == 0)
    {
        ::close(fd);
        error = "the file is empty";
        return nullptr;
    }
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // Saved at once, since the close that follows may overwrite errno.
    const int mapErrno = errno;
    ::close(fd); // the mapping keeps the file
    if (at == MAP_FAILED)
    {
        error = std::strerror(mapErrno);
        return nullptr;
    }
    return std::shared_ptr<const MappedFile>(new MappedFile(static_cast<const std::uint8_t*>(at), size));
}

MappedFile::~MappedFile()
{
    ::munmap(const_cast<std::uint8_t*>(_data), _size);
}

} // namespace Engine
