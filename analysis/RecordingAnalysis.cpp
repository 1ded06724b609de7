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

// The detector's time constants in samples at the recording's rate.
struct DetectorTimes {
    explicit DetectorTimes(double rate)
        : learn(Samples(2.0, rate)), window(Samples(0.150, rate)),
          derivativeTap(Samples(1.0 / 200.0, rate)), refractory(Samples(0.200, rate)),
          twave(Samples(0.360, rate)), qrs(window + Samples(0.050, rate))
    {
    }
    std::size_t learn;         // the thresholds' learning stretch
    std::size_t window;        // the moving-window integration
    std::size_t derivativeTap; // the derivative's taps, spaced as at 200 Hz
    std::size_t refractory;    // no beat this soon after another
    std::size_t twave;         // within this, a wave of half the slope is a T wave
    std::size_t qrs;           // the filters' delay and the window: where an R peak lies
};

// The filter chain: band-pass 5-15 Hz, the five-point derivative, squaring.
struct FilteredSignal {
    std::vector<double> band;    // band-passed
    std::vector<double> squared; // its squared slope
};

FilteredSignal FilterChain(const std::vector<int>& samples, double rate, std::size_t tap)
{
    const std::size_t n = samples.size();
    FilteredSignal out{std::vector<double>(n), std::vector<double>(n, 0.0)};
    Biquad high = Biquad::HighPass(5.0, rate), low = Biquad::LowPass(15.0, rate);
    const double first = samples[0];
    for (std::size_t i = 0; i < n; ++i)
        out.band[i] = low(high(samples[i] - first));
    for (std::size_t i = 4 * tap; i < n; ++i) {
        const std::vector<double>& b = out.band;
        const double slope = (2 * b[i] + b[i - tap] - b[i - 3 * tap] - 2 * b[i - 4 * tap]) / 8.0;
        out.squared[i] = slope * slope;
    }
    return out;
}

// The moving-window integrator: the mean of the last `window` values.
std::vector<double> Integrate(const std::vector<double>& squared, std::size_t window)
{
    std::vector<double> integrated(squared.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < squared.size(); ++i) {
        sum += squared[i];
        if (i >= window)
            sum -= squared[i - window];
        integrated[i] = sum / static_cast<double>(window);
    }
    return integrated;
}

bool IsLocalMaximum(const std::vector<double>& x, std::size_t i)
{
    return x[i] > x[i - 1] && x[i] >= x[i + 1];
}

// The threshold learner: running estimates of the signal peak (SPKI) and
// the noise peak (NPKI) of the integrated signal, set from its first
// stretch and moved by every peak classified since.
class ThresholdLearner {
public:
    ThresholdLearner(const std::vector<double>& integrated, std::size_t learn)
    {
        const auto end = integrated.begin() + static_cast<std::ptrdiff_t>(learn);
        m_signal = 0.25 * *std::max_element(integrated.begin(), end);
        m_noise = 0.5 * std::accumulate(integrated.begin(), end, 0.0) / static_cast<double>(learn);
    }

    double Threshold() const { return m_noise + 0.25 * (m_signal - m_noise); }

    // A peak taken as a QRS; one found by search-back weighs more.
    void Signal(double height, bool searchedBack)
    {
        m_signal = searchedBack ? 0.25 * height + 0.75 * m_signal : 0.125 * height + 0.875 * m_signal;
    }

    void Noise(double height) { m_noise = 0.125 * height + 0.875 * m_noise; }

private:
    double m_signal = 0.0;
    double m_noise = 0.0;
};

// The decision: each local maximum of the integrated signal is a QRS, a T
// wave or noise, and a gap grown past 1.66 intervals is searched back for
// the beat it missed, at half the threshold.
class QrsDecision {
public:
    QrsDecision(const FilteredSignal& filtered, const std::vector<double>& integrated,
                const DetectorTimes& times)
        : m_squared(filtered.squared), m_integrated(integrated), m_times(times),
          m_thresholds(integrated, times.learn)
    {
    }

    // The integrated-signal peaks taken as QRS complexes.
    std::vector<std::size_t> Decide()
    {
        for (std::size_t i = 1; i + 1 < m_integrated.size(); ++i)
            if (IsLocalMaximum(m_integrated, i))
                Consider(i);
        return m_peaks;
    }

private:
    void Consider(std::size_t i)
    {
        const double height = m_integrated[i];
        // The threshold as it stood when the peak came, before a search-back
        // moves it.
        const double threshold = m_thresholds.Threshold();
        if (!m_peaks.empty() && i - m_peaks.back() < m_times.refractory)
            return;
        if (!m_peaks.empty() && MeanInterval() > 0 && i - m_peaks.back() > 1.66 * MeanInterval())
            SearchBack(i, threshold);
        if (height <= threshold || (!m_peaks.empty() && i - m_peaks.back() < m_times.refractory)) {
            m_thresholds.Noise(height);
            return;
        }
        if (!m_peaks.empty() && i - m_peaks.back() < m_times.twave &&
            SteepestSlope(i) < 0.5 * SteepestSlope(m_peaks.back())) {
            m_thresholds.Noise(height);
            return;
        }
        Accept(i, height, false);
    }

    // The highest peak above half the threshold since the last beat.
    void SearchBack(std::size_t until, double threshold)
    {
        std::size_t best = 0;
        double bestHeight = 0.0;
        for (std::size_t j = std::max(m_peaks.back() + m_times.refractory, m_lastSearched); j < until;
             ++j) {
            if (IsLocalMaximum(m_integrated, j) && m_integrated[j] > 0.5 * threshold &&
                m_integrated[j] > bestHeight) {
                best = j;
                bestHeight = m_integrated[j];
            }
        }
        m_lastSearched = until;
        if (best != 0)
            Accept(best, bestHeight, true);
    }

    void Accept(std::size_t p, double height, bool searchedBack)
    {
        if (!m_peaks.empty())
            m_intervals.push_back(static_cast<double>(p - m_peaks.back()));
        if (m_intervals.size() > 8)
            m_intervals.erase(m_intervals.begin());
        m_peaks.push_back(p);
        m_thresholds.Signal(height, searchedBack);
    }

    // The mean of the last 8 RR intervals, in samples.
    double MeanInterval() const
    {
        return m_intervals.empty() ? 0.0
                                   : std::accumulate(m_intervals.begin(), m_intervals.end(), 0.0) /
                                         static_cast<double>(m_intervals.size());
    }

    // The steepest squared slope in the window that fed a peak.
    double SteepestSlope(std::size_t p) const
    {
        double most = 0.0;
        for (std::size_t j = p > m_times.window ? p - m_times.window : 1; j <= p; ++j)
            most = std::max(most, m_squared[j]);
        return most;
    }

    const std::vector<double>& m_squared;
    const std::vector<double>& m_integrated;
    const DetectorTimes& m_times;
    ThresholdLearner m_thresholds;
    std::vector<std::size_t> m_peaks;
    std::vector<double> m_intervals;
    std::size_t m_lastSearched = 0;
};

// The R peak of a QRS found at integrated peak p: the largest band-passed
// value in the stretch that fed it.
std::size_t RPeak(const std::vector<double>& band, std::size_t p, std::size_t qrs)
{
    const std::size_t from = p > qrs ? p - qrs : 0;
    std::size_t best = from;
    for (std::size_t i = from; i <= p; ++i)
        if (std::fabs(band[i]) > std::fabs(band[best]))
            best = i;
    return best;
}

} // namespace

std::vector<std::size_t> DetectBeats(const std::vector<int>& samples, double rate)
{
    const DetectorTimes times(rate);
    if (samples.size() < times.learn)
        return {};
    const FilteredSignal filtered = FilterChain(samples, rate, times.derivativeTap);
    const std::vector<double> integrated = Integrate(filtered.squared, times.window);
    std::vector<std::size_t> beats;
    for (std::size_t p : QrsDecision(filtered, integrated, times).Decide())
        beats.push_back(RPeak(filtered.band, p, times.qrs));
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
