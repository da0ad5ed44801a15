#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace Engine
{

/// The video libraries' functions the decoder calls, found when the first video is opened rather than when the
/// program starts: a game that plays no video never loads them, and its start-up does not wait for them.
/// Each field has the name and type of the library function it stands for.
struct VideoLibraries
{
#define ENGINE_VIDEO_FUNCTION(name) decltype(&::name) name = nullptr;
#include "engine/video/VideoFunctions.inc"
#undef ENGINE_VIDEO_FUNCTION

    /// The functions, the libraries opened on the first call; null, logged once ("Video: the video libraries
    /// cannot be loaded: <reason>"), when a library or a function is missing. Any thread.
    static const VideoLibraries* Get();
};

} // namespace Engine
