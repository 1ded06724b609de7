// The program's reading of the wire: every byte is a low or a high
// character, and a high character ends a sample.
#ifndef WIRE_SAMPLEDECODER_H
#define WIRE_SAMPLEDECODER_H

#include "WireFormat.h"

#include <cstddef>
#include <vector>

// What the decoder carries from one byte, and one tick, to the next.
struct SampleDecoderState {
    int s_pendingBits = 0;     // bits gathered for the sample being built
    int s_lowSeen = 0;         // 1 when a low character came since the last sample
    float s_lastSample = 0.0f; // the last sample made from a low and a high character
};

// One comparison sorts every byte. The differences are masked in two's
// complement, so a stray byte carries its difference modulo 64 or 16 and
// is never rejected.
// Returns true, with the sample in *sample, when the byte ends a sample.
inline bool DecodeWireByte(SampleDecoderState& state, unsigned char byte, int* sample)
{
    if (byte > kLastHighCharacter) {
        state.s_pendingBits = (byte - kLowCharacterBase) & 0x3F;
        state.s_lowSeen = 1;
        return false;
    }
    state.s_pendingBits = (((byte - kHighCharacterBase) & 0x0F) << 6) | state.s_pendingBits;
    if (state.s_lowSeen == 1)
        state.s_lastSample = static_cast<float>(state.s_pendingBits);
    // Without a low character since the last sample, the last sample is
    // repeated and the high bits just gathered are dropped.
    *sample = static_cast<int>(state.s_lastSample);
    state.s_lowSeen = 0;
    state.s_pendingBits = 0;
    return true;
}

// A new connection starts its pair afresh: a low character left pending by
// an earlier one is dropped, so no sample is made from the bytes of two
// connections. The last sample, which a lone high character repeats, stays.
inline void ForgetPendingPair(SampleDecoderState& state)
{
    state.s_pendingBits = 0;
    state.s_lowSeen = 0;
}

// The samples that a decoder in the given state makes of the bytes.
inline std::vector<int> DecodeSamples(SampleDecoderState& state, const unsigned char* bytes,
                                      std::size_t count)
{
    std::vector<int> samples;
    for (std::size_t i = 0; i < count; ++i) {
        int sample;
        if (DecodeWireByte(state, bytes[i], &sample))
            samples.push_back(sample);
    }
    return samples;
}

#endif // WIRE_SAMPLEDECODER_H
