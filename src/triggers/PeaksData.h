#pragma once

#include <cstdint>
#include <vector>

namespace Oskelle
{

/// The peaks of a piece of music, measured beforehand by the peaks tool and shipped as a JSON text asset. Only
/// `peaks` matters to the game; the other keys say how the list was measured.
struct PeaksData
{
    /// Length of the measured music, seconds.
    float duration = 0;
    /// Time step of the loudness envelope, seconds.
    float dt = 0;
    /// Prominence a peak needs, as a fraction of the loudest moment of the envelope.
    float prominent = 0;
    /// Largest number of peaks kept (the most prominent ones).
    std::int32_t max_peaks = 0;
    /// Cut-off frequency in Hz of the low-pass filter applied before the envelope.
    std::int32_t cut_off = 0;
    /// Peak moments in seconds from the start, ascending.
    std::vector<float> peaks;

    template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
    {
        field("duration", self.duration);
        field("dt", self.dt);
        field("prominent", self.prominent);
        field("max_peaks", self.max_peaks);
        field("cut_off", self.cut_off);
        field("peaks", self.peaks);
    }
};

} // namespace Oskelle
