// The link's numbers: how fast the board talks and what its readings mean.
#ifndef WIRE_BOARDLINK_H
#define WIRE_BOARDLINK_H

// The serial line's rate, 8N1: a character takes 10 bit times.
constexpr int kLinkBaud = 9600;
constexpr int kBitsPerCharacter = 10;
constexpr int kCharactersPerSample = 2;

// The board sends as fast as the link carries: 480 samples a second.
constexpr double kBoardSampleRate =
    static_cast<double>(kLinkBaud) / kBitsPerCharacter / kCharactersPerSample;

// The ADC's full-scale reading: a count is the reference voltage / 1023.
constexpr int kAdcFullScale = 1023;
// Mid-scale, where the front end holds a signal of 0 V at its input.
constexpr int kAdcMidScale = 512;

// The Launchpad's ADC reference unless the user says otherwise: its 3.3 V
// supply.
constexpr double kDefaultAdcReference = 3.3;

inline double VoltsPerCount(double vref)
{
    return vref / kAdcFullScale;
}

#endif // WIRE_BOARDLINK_H
