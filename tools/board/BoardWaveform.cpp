#include "BoardWaveform.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// One heartbeat over a phase of 0..1: P, Q, R, S and T waves as bumps of
// (centre, height, width), the R peak reaching the full amplitude.
double EcgShape(double phase)
{
    struct Bump {
        double centre, height, width;
    };
    static const Bump bumps[] = {{0.20, 0.15, 0.025}, {0.37, -0.12, 0.010}, {0.40, 1.00, 0.012},
                                 {0.43, -0.25, 0.012}, {0.65, 0.30, 0.045}};
    double value = 0.0;
    for (const Bump& b : bumps) {
        const double d = (phase - b.centre) / b.width;
        value += b.height * std::exp(-0.5 * d * d);
    }
    return value;
}

} // namespace

bool ParseWaveShape(const std::string& name, WaveShape* shape)
{
    static const struct {
        const char* name;
        WaveShape shape;
    } shapes[] = {{"sine", WaveShape::Sine},
                  {"square", WaveShape::Square},
                  {"triangle", WaveShape::Triangle},
                  {"ecg", WaveShape::Ecg}};
    for (const auto& s : shapes) {
        if (name == s.name) {
            *shape = s.shape;
            return true;
        }
    }
    return false;
}

int WaveSample(const WaveSettings& settings, long long n)
{
    const double t = static_cast<double>(n) / settings.sampleRate;
    double phase = std::fmod(t * settings.frequency, 1.0);
    if (phase < 0)
        phase += 1.0;
    double unit = 0.0; // -1..1
    switch (settings.shape) {
    case WaveShape::Sine:
        unit = std::sin(2 * kPi * phase);
        break;
    case WaveShape::Square:
        unit = phase < 0.5 ? 1.0 : -1.0;
        break;
    case WaveShape::Triangle:
        unit = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        break;
    case WaveShape::Ecg:
        unit = EcgShape(phase);
        break;
    }
    const double value = std::lround(settings.offset + settings.amplitude * unit);
    return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(kAdcFullScale)));
}
