#pragma once

#include <string>

namespace Engine
{

class AudioPlayer;

struct AudioOptions
{
    int frequency = 44100;
    int channels = 2;         ///< output channels: 1 mono, 2 stereo
    int bufferSamples = 1024; ///< samples per device buffer: latency, and how finely playback time advances
    int mixChannels = 16;     ///< sounds at once to start with; grows when more players sound together
};

/// The audio device and mixer. Headless runs use SDL's "dummy" driver (SDL_AUDIODRIVER=dummy), which
/// consumes sound at the real rate, so playback state and time behave as on a device. Main thread only.
class Audio
{
public:
    /// Opens the device; true when it is open (also when it already was). False (logged) without a device;
    /// after a failure the device is tried again only when five seconds have passed or after Close(), and
    /// the same error is logged once.
    static bool Open(const AudioOptions& options = {});
    /// Stops every sound and closes the device; clips stay loaded but players fall silent. Forgets a failure
    /// to open.
    static void Close();
    static bool IsOpen();
    /// The name of SDL's audio driver, empty when closed.
    static std::string Driver();
    /// Output sample frames per second and channels of the open device.
    static int Frequency();
    static int OutputChannels();
    /// Bytes of one sample frame on the device.
    static int FrameBytes();
    /// Scales every sound, 0 (silent) to 1 (as set by the players); kept across closing and opening.
    static void SetMasterVolume(float volume);
    static float MasterVolume();

private:
    friend class AudioPlayer;
    /// A mixer channel for `player`, taking one that has fallen silent or making more; -1 when closed.
    static int AcquireChannel(AudioPlayer* player);
    /// Gives a channel back; only its owner can.
    static void ReleaseChannel(int channel, AudioPlayer* player);
};

} // namespace Engine
