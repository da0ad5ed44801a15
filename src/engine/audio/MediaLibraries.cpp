/*
 * Finds the media functions at run time, so the program needs no media library to start. Get runs
 * Load once; Load opens the libraries in order, then fills one pointer per name in
 * MediaFunctions.inc. Callers receive the table only when it is complete, otherwise null.
 */
#include "engine/audio/MediaLibraries.h"

#include "engine/core/Log.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace Engine
{

namespace
{

// With a major version of 58, avutil becomes "libavutil.so.58".
#define ENGINE_VIDEO_SONAME(lib, major) "lib" #lib ".so." ENGINE_VIDEO_TEXT(major)
// The extra step expands the version macro before # makes it text; otherwise the name would end in
// "LIBAVUTIL_VERSION_MAJOR".
#define ENGINE_VIDEO_TEXT(x) ENGINE_VIDEO_TEXT_(x)
#define ENGINE_VIDEO_TEXT_(x) #x

/// The libraries by the names of the versions the decoder was built against, those depended on first.
constexpr const char* Sonames[] = {
    ENGINE_VIDEO_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR),
    ENGINE_VIDEO_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR),
    ENGINE_VIDEO_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR),
    ENGINE_VIDEO_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR),
};

/// Opens the libraries and finds every function; false with the reason when one is missing.
bool Load(MediaLibraries& out, std::string& reason)
{
    void* handles[std::size(Sonames)] = {};
    for (size_t i = 0; i < std::size(Sonames); ++i)
    {
        // Kept open for the rest of the run: the functions are used until the process ends.
        handles[i] = ::dlopen(Sonames[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i])
        {
            const char* why = ::dlerror();
            reason = why ? why : Sonames[i];
            return false;
        }
    }
    // RTLD_LOCAL keeps the symbols out of the global scope, so each name is looked up through the
    // handles, the first match winning.
    auto find = [&](const char* name) -> void*
    {
        for (void* h : handles)
            if (void* f = ::dlsym(h, name))
                return f;
        return nullptr;
    };
// Expanded for each name in the list that also declares the struct's fields, so a function added
// there is both declared and looked up.
#define ENGINE_MEDIA_FUNCTION(name)                                                                                    \
    out.name = reinterpret_cast<decltype(out.name)>(find(#name));                                                      \
    if (!out.name)                                                                                                     \
    {                                                                                                                  \
        reason = "the function " #name " is missing";                                                                  \
        return false;                                                                                                  \
    }
#include "engine/audio/MediaFunctions.inc"
#undef ENGINE_MEDIA_FUNCTION
    return true;
}

} // namespace

const MediaLibraries* MediaLibraries::Get()
{
    static MediaLibraries libraries;
    static const MediaLibraries* loaded = nullptr;
    static std::once_flag once;
    // A failed load also counts as done: later calls return null without trying or logging again,
    // and a partly filled table stays hidden because `loaded` is set only on success.
    std::call_once(once,
                   []
                   {
                       std::string reason;
                       if (Load(libraries, reason))
                           loaded = &libraries;
                       else
                           Log::Error("Video: the video libraries cannot be loaded: {}", reason);
                   });
    return loaded;
}

std::string MediaLibraries::ErrorText(int code) const
{
    // Zeroed, so the result is a terminated string even if nothing is written into it.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace Engine
