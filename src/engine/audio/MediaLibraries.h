#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace Engine
{

/// The media libraries' functions the video and sound decoders call, found when the first video or sound file is
/// decoded rather than when the program starts: a game that decodes none never loads them, and its start-up does
/// not wait for them.
/// Each field has the name and type of the library function it stands for.
struct MediaLibraries
{
#define ENGINE_MEDIA_FUNCTION(name) decltype(&::name) name = nullptr;
#include "engine/audio/MediaFunctions.inc"
#undef ENGINE_MEDIA_FUNCTION

    /// The functions, the libraries opened on the first call; null, logged once ("Video: the video libraries
    /// cannot be loaded: <reason>"), when a library or a function is missing. Any thread.
    static const MediaLibraries* Get();

    /// The libraries' text for an error code they returned.
    std::string ErrorText(int code) const;
};

} // namespace Engine
