#include "RecordingAnalysis.h"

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

namespace {

// A second-order section (the audio EQ cookbook's forms).
class Biquad {
public:
    static Biquad LowPass(double cutoff, double rate) { return Make(cutoff, rate, true); }
    static Biquad HighPass(double cutoff, double rate) { return Make(cutoff, rate, false); }

    double operator()(double x)
    {
        const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    static Biquad Make(double cutoff, double rate, bool low)
    {
        const double w = 2.0 * M_PI * cutoff / rate;
        const double alpha = std::sin(w) / (2.0 * M_SQRT1_2);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        Biquad f;
        f.m_b1 = (low ? 1.0 - c : -(1.0 + c)) / a0;
        f.m_b0 = f.m_b2 = (low ? (1.0 - c) / 2.0 : (1.0 + c) / 2.0) / a0;
        f.m_a1 = -2.0 * c / a0;
        f.m_a2 = (1.0 - alpha) / a0;
        return f;
    }

    double m_b0 = 0, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

std::size_t Samples(double seconds, double rate)
{
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(seconds * rate)));
}

} // namespace

std::vector<std::size_t> DetectBeats(const std::vector<int>& samples, double rate)
{
    const std::size_t n = samples.size();
    std::vector<std::size_t> beats;
    if (n < Samples(2.0, rate))
        return beats;

    // Band-pass, derivative, squaring, moving-window integration.
    std::vector<double> band(n), integrated(n);
    Biquad high = Biquad::HighPass(5.0, rate), low = Biquad::LowPass(15.0, rate);
    const double first = samples[0];
    for (std::size_t i = 0; i < n; ++i)
        band[i] = low(high(samples[i] - first));
    const std::size_t window = Samples(0.150, rate);
    const std::size_t d1 = Samples(1.0 / 200.0, rate); // the derivative's taps, as at 200 Hz
    double sum = 0.0;
    std::vector<double> squared(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= 4 * d1) {
            const double slope = (2 * band[i] + band[i - d1] - band[i - 3 * d1] - 2 * band[i - 4 * d1]) / 8.0;
            squared[i] = slope * slope;
        }
        sum += squared[i];
        if (i >= window)
            sum -= squared[i - window];
        integrated[i] = sum / static_cast<double>(window);
    }

    // Thresholds learnt over the first two seconds.
    const std::size_t learn = Samples(2.0, rate);
    const double learnMax = *std::max_element(integrated.begin(), integrated.begin() + learn);
    const double learnMean =
        std::accumulate(integrated.begin(), integrated.begin() + learn, 0.0) / learn;
    double signalPeak = 0.25 * learnMax, noisePeak = 0.5 * learnMean;
    const std::size_t refractory = Samples(0.200, rate);
    const std::size_t twave = Samples(0.360, rate);
    const std::size_t qrs = window + Samples(0.050, rate); // the filters' delay and the window

    // The R peak of a QRS found at integrated peak p: the largest band-passed
    // value in the stretch that fed it.
    auto rPeak = [&](std::size_t p) {
        const std::size_t from = p > qrs ? p - qrs : 0;
        std::size_t best = from;
        for (std::size_t i = from; i <= p; ++i)
            if (std::fabs(band[i]) > std::fabs(band[best]))
                best = i;
        return best;
    };
    std::vector<std::size_t> peaks; // integrated-signal peaks taken as QRS
    std::vector<double> rr;         // the last 8 intervals, in samples
    auto meanRR = [&] {
        return rr.empty() ? 0.0 : std::accumulate(rr.begin(), rr.end(), 0.0) / rr.size();
    };
    auto accept = [&](std::size_t p, double height, bool searchedBack) {
        if (!peaks.empty())
            rr.push_back(static_cast<double>(p - peaks.back()));
        if (rr.size() > 8)
            rr.erase(rr.begin());
        peaks.push_back(p);
        signalPeak = searchedBack ? 0.25 * height + 0.75 * signalPeak
                                  : 0.125 * height + 0.875 * signalPeak;
    };
    std::size_t lastSearched = 0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        // A local maximum of the integrated signal.
        if (!(integrated[i] > integrated[i - 1] && integrated[i] >= integrated[i + 1]))
            continue;
        const double height = integrated[i];
        const double threshold = noisePeak + 0.25 * (signalPeak - noisePeak);
        if (!peaks.empty() && i - peaks.back() < refractory)
            continue;
        // Search back: a beat missed since the last one, taken at half the
        // threshold, when the gap grew past 1.66 intervals.
        if (!peaks.empty() && meanRR() > 0 && i - peaks.back() > 1.66 * meanRR()) {
            std::size_t best = 0;
            double bestHeight = 0.0;
            for (std::size_t j = std::max(peaks.back() + refractory, lastSearched); j < i; ++j) {
                if (integrated[j] > integrated[j - 1] && integrated[j] >= integrated[j + 1] &&
                    integrated[j] > 0.5 * threshold && integrated[j] > bestHeight) {
                    best = j;
                    bestHeight = integrated[j];
                }
            }
            lastSearched = i;
            if (best != 0)
                accept(best, bestHeight, true);
        }
        if (height > threshold && (peaks.empty() || i - peaks.back() >= refractory)) {
            // Within 360 ms of the last beat, a wave with half its slope is a T wave.
            if (!peaks.empty() && i - peaks.back() < twave) {
                auto slope = [&](std::size_t p) {
                    double most = 0.0;
                    for (std::size_t j = p > window ? p - window : 1; j <= p; ++j)
                        most = std::max(most, squared[j]);
                    return most;
                };
                if (slope(i) < 0.5 * slope(peaks.back())) {
                    noisePeak = 0.125 * height + 0.875 * noisePeak;
                    continue;
                }
            }
            accept(i, height, false);
        } else {
            noisePeak = 0.125 * height + 0.875 * noisePeak;
        }
    }
    for (std::size_t p : peaks)
        beats.push_back(rPeak(p));
    // A search-back can add a beat before the one that triggered it.
    std::sort(beats.begin(), beats.end());
    beats.erase(std::unique(beats.begin(), beats.end()), beats.end());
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
