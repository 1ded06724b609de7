#include "RecordingAnalysis.h"

#include "BeatDetector.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numeric>

Levels LevelsOf(const std::vector<int>& samples)
{
    Levels levels;
    if (samples.empty())
        return levels;
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    levels.minimum = *low;
    levels.maximum = *high;
    levels.mean = std::accumulate(samples.begin(), samples.end(), 0.0) /
                  static_cast<double>(samples.size());
    return levels;
}

double DominantFrequency(const std::vector<int>& samples, double rate)
{
    const std::size_t n = samples.size();
    if (n < 2)
        return 0.0;
    const double mean = LevelsOf(samples).mean;
    double* in = fftw_alloc_real(n);
    fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
    const fftw_plan plan =
        fftw_plan_dft_r2c_1d(static_cast<int>(n), in, out, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    for (std::size_t i = 0; i < n; ++i)
        in[i] = samples[i] - mean;
    fftw_execute(plan);
    std::size_t best = 0;
    double bestPower = 0.0;
    for (std::size_t k = 1; k <= n / 2; ++k) {
        const double power = out[k][0] * out[k][0] + out[k][1] * out[k][1];
        if (power > bestPower) {
            bestPower = power;
            best = k;
        }
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
    // Below this the recording is flat but for rounding.
    return bestPower > 1e-6 * static_cast<double>(n) ? best * rate / static_cast<double>(n) : 0.0;
}

std::vector<std::size_t> DetectBeats(const std::vector<int>& samples, double rate)
{
    BeatDetector detector(rate);
    std::vector<std::size_t> beats;
    detector.Add(samples.data(), samples.size(), &beats);
    detector.Finish(&beats);
    return beats;
}

HeartRate HeartRateOf(const std::vector<std::size_t>& beats, double rate)
{
    HeartRate heart;
    if (beats.size() < 2)
        return heart;
    auto bpm = [&](std::size_t from, std::size_t to) {
        return 60.0 * static_cast<double>(to - from) * rate /
               static_cast<double>(beats[to] - beats[from]);
    };
    heart.mean = bpm(0, beats.size() - 1);
    const std::size_t span = std::min<std::size_t>(10, beats.size() - 1);
    heart.minimum = heart.maximum = bpm(0, span);
    for (std::size_t i = 0; i + span < beats.size(); ++i) {
        heart.minimum = std::min(heart.minimum, bpm(i, i + span));
        heart.maximum = std::max(heart.maximum, bpm(i, i + span));
    }
    return heart;
}
