// What the simulated board samples: a waveform, as a 10-bit ADC reads it.
#ifndef TOOLS_BOARDWAVEFORM_H
#define TOOLS_BOARDWAVEFORM_H

#include "BoardLink.h"

#include <string>

enum class WaveShape { Sine, Square, Triangle, Ecg };

struct WaveSettings {
    WaveShape shape = WaveShape::Sine;
    double frequency = 2.0;   // Hz
    double amplitude = 400.0; // ADC counts from the offset to the peak
    double offset = kAdcMidScale; // ADC counts
    double sampleRate = kBoardSampleRate; // samples a second
};

// "sine", "square", "triangle" or "ecg"; false for anything else.
bool ParseWaveShape(const std::string& name, WaveShape* shape);

// Sample n of the waveform, clipped to the ADC's range 0..1023.
int WaveSample(const WaveSettings& settings, long long n);

#endif // TOOLS_BOARDWAVEFORM_H
