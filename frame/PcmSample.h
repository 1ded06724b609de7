// The recording's sample format: signed 16-bit little-endian, the value
// (sample - 512) * 64, so mid-scale is 0 and the low 6 bits are zero.
#ifndef FRAME_PCMSAMPLE_H
#define FRAME_PCMSAMPLE_H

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

#endif // FRAME_PCMSAMPLE_H
