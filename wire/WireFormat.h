// What travels between the board and the program: one start character from
// the program, then two printable characters per 10-bit sample from the
// board, the low character first. The two character ranges do not overlap,
// and that alone keeps a reader in step.
#ifndef WIRE_WIREFORMAT_H
#define WIRE_WIREFORMAT_H

#include <cstddef>
#include <vector>

// The board starts sending when it receives this.
constexpr unsigned char kStartCharacter = '3';

// The low character is kLowCharacterBase + bits 0-5 (':' to 'y'), the high
// character kHighCharacterBase + bits 6-9 (')' to '8'). Every byte above
// kLastHighCharacter is read as a low character.
constexpr unsigned char kLowCharacterBase = 0x3A;
constexpr unsigned char kHighCharacterBase = 0x29;
constexpr unsigned char kLastHighCharacter = 0x39;

inline void EncodeSample(int sample, unsigned char out[2])
{
    out[0] = static_cast<unsigned char>(kLowCharacterBase + (sample & 0x3F));
    out[1] = static_cast<unsigned char>(kHighCharacterBase + (sample >> 6));
}

// The bytes the board sends for these samples, in order.
inline std::vector<unsigned char> EncodeSamples(const std::vector<int>& samples)
{
    std::vector<unsigned char> wire(2 * samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        EncodeSample(samples[i], &wire[2 * i]);
    return wire;
}

#endif // WIRE_WIREFORMAT_H
