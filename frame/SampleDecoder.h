// The board's wire encoding: every 10-bit sample travels as two printable
// characters, the low character first. The ranges of the two do not
// overlap, and that alone keeps the decoder in step.
#ifndef FRAME_SAMPLEDECODER_H
#define FRAME_SAMPLEDECODER_H

// What the decoder carries from one byte, and one tick, to the next.
struct SampleDecoderState {
    int s_pendingBits = 0;     // bits gathered for the sample being built
    int s_lowSeen = 0;         // 1 when a low character came since the last sample
    float s_lastSample = 0.0f; // the last sample made from a low and a high character
};

// One comparison sorts every byte: above '9' is a low character carrying
// bits 0-5, anything else a high character carrying bits 6-9 that ends a
// sample. The differences are masked in two's complement, so a stray byte
// carries its difference modulo 64 or 16 and is never rejected.
// Returns true, with the sample in *sample, when the byte ends a sample.
inline bool DecodeWireByte(SampleDecoderState& state, unsigned char byte, int* sample)
{
    if (byte > 0x39) {
        state.s_pendingBits = (byte - 0x3A) & 0x3F;
        state.s_lowSeen = 1;
        return false;
    }
    state.s_pendingBits = (((byte - 0x29) & 0x0F) << 6) | state.s_pendingBits;
    if (state.s_lowSeen == 1)
        state.s_lastSample = static_cast<float>(state.s_pendingBits);
    // Without a low character since the last sample, the last sample is
    // repeated and the high bits just gathered are dropped.
    *sample = static_cast<int>(state.s_lastSample);
    state.s_lowSeen = 0;
    state.s_pendingBits = 0;
    return true;
}

#endif // FRAME_SAMPLEDECODER_H
