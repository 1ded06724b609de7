// The recording's sample format: signed 16-bit little-endian, the value
// (sample - 512) * 64, so mid-scale is 0 and the low 6 bits are zero.
#ifndef RECORDING_PCMSAMPLE_H
#define RECORDING_PCMSAMPLE_H

#include <cstddef>
#include <vector>

// The format in words, for help texts and messages.
constexpr const char* kPcmValueText = "(sample - 512) * 64";

// The 16-bit pattern of a 10-bit sample, 0..65535.
inline int PcmPattern(int sample)
{
    return ((sample << 6) & 0xFFFF) ^ 0x8000;
}

// The two bytes that the file receives for a pattern, low byte first.
inline void PcmBytes(int pattern, unsigned char bytes[2])
{
    bytes[0] = static_cast<unsigned char>(pattern & 0xFF);
    bytes[1] = static_cast<unsigned char>((pattern >> 8) & 0xFF);
}

// The sample whose pattern, read back as a signed 16-bit value, is the
// value; false for a value that no sample gives (its low 6 bits not 0).
inline bool SampleOfPcmValue(int value, int* sample)
{
    if (value % 64 != 0)
        return false;
    *sample = value / 64 + 512;
    return true;
}

// What a recording of these samples holds, byte for byte.
inline std::vector<unsigned char> PcmFileBytes(const std::vector<int>& samples)
{
    std::vector<unsigned char> bytes(2 * samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        PcmBytes(PcmPattern(samples[i]), &bytes[2 * i]);
    return bytes;
}

#endif // RECORDING_PCMSAMPLE_H
