#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace Engine
{

/// The system calls through which Files reaches the disk, so that a test can make chosen calls fail or stall
/// while the rest of the code path stays the real one (tests/support/FileFaults.h). Files uses the real calls
/// unless SetFileCallsForTests installed others.
struct FileCalls
{
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, size_t size);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*fstat)(int fd, struct stat* info);
    int (*rename)(const char* from, const char* to);
    int (*link)(const char* from, const char* to);
    int (*unlink)(const char* path);

    /// The operating system's own calls.
    static const FileCalls& System();
    /// The calls Files makes now.
    static const FileCalls& Current();
};

/// Makes Files go through `calls` (which must outlive their use); null puts the system's calls back.
/// Main thread only, and only while no file operation runs.
void SetFileCallsForTests(const FileCalls* calls);

} // namespace Engine
