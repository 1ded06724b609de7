#include "Periodogram.h"

#include "Levels.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>

namespace {

// FFTW's planner is not reentrant: recordings analysed side by side make
// and let go of their plans one at a time (fftw_execute may run at once).
std::mutex g_planner;

fftw_plan RealToComplex(std::size_t size, double* in, fftw_complex* out)
{
    const std::lock_guard<std::mutex> lock(g_planner);
    return fftw_plan_dft_r2c_1d(static_cast<int>(size), in, out, FFTW_ESTIMATE);
}

fftw_plan ComplexToReal(std::size_t size, fftw_complex* in, double* out)
{
    const std::lock_guard<std::mutex> lock(g_planner);
    return fftw_plan_dft_c2r_1d(static_cast<int>(size), in, out, FFTW_ESTIMATE);
}

void LetGo(fftw_plan plan)
{
    const std::lock_guard<std::mutex> lock(g_planner);
    fftw_destroy_plan(plan);
}

// The Hann window over `size` samples, at sample i.
double Hann(std::size_t i, std::size_t size)
{
    return 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(size));
}

} // namespace

struct SpectrumAccumulator::Transform {
    explicit Transform(std::size_t segment)
        : in(fftw_alloc_real(segment)), out(fftw_alloc_complex(segment / 2 + 1)),
          plan(RealToComplex(segment, in, out))
    {
    }
    ~Transform()
    {
        LetGo(plan);
        fftw_free(in);
        fftw_free(out);
    }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    double* in;
    fftw_complex* out;
    fftw_plan plan;
};

SpectrumAccumulator::SpectrumAccumulator(double rate, std::size_t segment)
    : m_rate(rate), m_segment(segment), m_transform(std::make_unique<Transform>(segment)),
      m_power(segment / 2 + 1, 0.0), m_hann(segment)
{
    m_buffer.reserve(segment);
    for (std::size_t i = 0; i < segment; ++i)
        m_hann[i] = Hann(i, segment);
}

SpectrumAccumulator::~SpectrumAccumulator() = default;

void SpectrumAccumulator::Add(const int* samples, std::size_t count)
{
    m_count += count;
    for (std::size_t i = 0; i < count; ++i) {
        m_buffer.push_back(samples[i]);
        if (m_buffer.size() < m_segment)
            continue;
        AddSegment(m_buffer.data());
        m_counted = m_count - (count - 1 - i);
        // Half the segment overlaps the next one.
        m_before.assign(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_segment / 2));
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_segment / 2));
    }
}

void SpectrumAccumulator::Finish()
{
    if (m_segments == 0 || m_counted == m_count)
        return;
    // The last segment's worth of samples, ending with the recording.
    std::vector<int> last(m_before.end() - static_cast<std::ptrdiff_t>(m_segment - m_buffer.size()), m_before.end());
    last.insert(last.end(), m_buffer.begin(), m_buffer.end());
    AddSegment(last.data());
    m_counted = m_count;
}

// One Hann-windowed periodogram of the segment less its mean.
void SpectrumAccumulator::AddSegment(const int* samples)
{
    const double mean = std::accumulate(samples, samples + m_segment, 0.0) / static_cast<double>(m_segment);
    for (std::size_t i = 0; i < m_segment; ++i)
        m_transform->in[i] = (samples[i] - mean) * m_hann[i];
    fftw_execute(m_transform->plan);
    const fftw_complex* out = m_transform->out;
    for (std::size_t k = 0; k < m_power.size(); ++k)
        m_power[k] += out[k][0] * out[k][0] + out[k][1] * out[k][1];
    ++m_segments;
}

namespace {

// A peak is a local maximum that stands out of the spectrum around it: the
// bins from half its frequency below it to half above (32 at least, and as
// many on either side), whose median is the level there of a spectrum that
// rises or falls. It stands out when white noise would put a bin there so
// high once in a billion (6 Gaussian spreads): the mean of K periodograms'
// bins of white noise is chi-square with nu = 2K degrees of freedom over
// nu, whose quantile at z spreads is near (1 - 2/(9 nu) + z sqrt(2/(9 nu)))^3
// (Wilson and Hilferty 1931), its median near (1 - 2/(9 nu))^3. Welch's
// segments, overlapping by half, count as (K + 1) / 2 apart. A single
// periodogram's peak then stands 34 times above the median (its highest
// bin of white noise among some thousand lies near 10 times), an average
// of 13 (15 minutes) 5.5 times.
constexpr double kPeakSpreads = 6.0;
constexpr std::size_t kLeastAround = 32;
// The median of the spectrum around a peak from this many of its bins at
// most, evenly spread.
constexpr std::size_t kMedianBins = 256;
// Hann's scalloping loss at worst, a wave half-way between two bins.
constexpr double kHannScalloping = 0.72;
// The smallest wave that is the signal's: rounding to counts leaves an
// error of 1/12 count squared in all, so that no line of it reaches half
// a count.
constexpr double kLeastWave = 0.5;

double PeakOverMedian(std::size_t segments)
{
    const double nu = static_cast<double>(segments + 1);
    const double bias = 1 - 2 / (9 * nu);
    const double quantile = bias + kPeakSpreads * std::sqrt(2 / (9 * nu));
    return quantile * quantile * quantile / (bias * bias * bias);
}

// Whether bin k stands `over` times above the median of the spectrum around it.
bool StandsOut(const std::vector<double>& power, std::size_t k, double over, std::vector<double>& around)
{
    const std::size_t reach = std::min({std::max(kLeastAround, k / 2), k - 1, power.size() - 1 - k});
    const std::size_t stride = 1 + 2 * reach / kMedianBins;
    around.clear();
    for (std::size_t i = k - reach; i <= k + reach; i += stride)
        around.push_back(power[i]);
    const auto middle = around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2);
    std::nth_element(around.begin(), middle, around.end());
    return power[k] >= over * *middle;
}

// The highest local maximum of the powers, of `segments` periodograms of
// `size` samples, from bin `first` on that holds a wave of half a count or
// more and stands out of the spectrum around it.
SpectralPeak HighestPeak(const std::vector<double>& power, std::size_t first, double binWidth, std::size_t size,
                         std::size_t segments)
{
    const double gain = static_cast<double>(size) / 4; // Hann's, for a wave's peak
    const double least = kHannScalloping * kLeastWave * kLeastWave * gain * gain * static_cast<double>(segments);
    std::vector<std::size_t> maxima;
    for (std::size_t k = std::max<std::size_t>(first, 1); k + 1 < power.size(); ++k)
        if (power[k] > power[k - 1] && power[k] >= power[k + 1] && power[k] >= least)
            maxima.push_back(k);
    std::sort(maxima.begin(), maxima.end(), [&](std::size_t a, std::size_t b) { return power[a] > power[b]; });
    const double over = PeakOverMedian(segments);
    std::vector<double> around;
    for (std::size_t k : maxima)
        if (StandsOut(power, k, over, around))
            return {static_cast<double>(k) * binWidth, binWidth};
    return {};
}

// The power spectrum of the values, zero-padded to `size` points.
std::vector<double> PowerOf(const std::vector<double>& values, std::size_t size)
{
    double* in = fftw_alloc_real(size);
    fftw_complex* out = fftw_alloc_complex(size / 2 + 1);
    const fftw_plan plan = RealToComplex(size, in, out);
    std::fill(in, in + size, 0.0);
    std::copy(values.begin(), values.end(), in);
    fftw_execute(plan);
    std::vector<double> power(size / 2 + 1);
    for (std::size_t k = 0; k < power.size(); ++k)
        power[k] = out[k][0] * out[k][0] + out[k][1] * out[k][1];
    LetGo(plan);
    fftw_free(in);
    fftw_free(out);
    return power;
}

std::size_t FirstBin(double lowest, double binWidth)
{
    return static_cast<std::size_t>(std::ceil(lowest / binWidth - 1e-9));
}

} // namespace

SpectralPeak SpectrumAccumulator::Peak(double lowest) const
{
    // Shorter than one segment: the spectrum of the whole of it.
    if (m_segments == 0)
        return SpectralPeakOf(m_buffer, m_rate, lowest);
    const double binWidth = m_rate / static_cast<double>(m_segment);
    return HighestPeak(m_power, FirstBin(lowest, binWidth), binWidth, m_segment, m_segments);
}

SpectralPeak SpectralPeakOf(const std::vector<int>& samples, double rate, double lowest)
{
    const std::size_t n = samples.size();
    if (n < 2)
        return {};
    const double mean = LevelsOf(samples).mean;
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = (samples[i] - mean) * Hann(i, n);
    const std::vector<double> power = PowerOf(x, n);
    const double binWidth = rate / static_cast<double>(n);
    return HighestPeak(power, FirstBin(lowest, binWidth), binWidth, n, 1);
}

namespace {

// The inverse transform of a power spectrum of `size` points: the
// (circular) autocorrelation, lags 0 .. size - 1.
std::vector<double> AutocorrelationOf(const std::vector<double>& power, std::size_t size)
{
    fftw_complex* in = fftw_alloc_complex(size / 2 + 1);
    double* out = fftw_alloc_real(size);
    const fftw_plan plan = ComplexToReal(size, in, out);
    for (std::size_t k = 0; k < size / 2 + 1; ++k) {
        in[k][0] = power[k];
        in[k][1] = 0.0;
    }
    fftw_execute(plan);
    std::vector<double> r(out, out + size);
    LetGo(plan);
    fftw_free(in);
    fftw_free(out);
    return r;
}

// YIN's difference function of a whole recording, exactly: for each lag the
// mean of (x[j] - x[j + tau])^2 over the pairs there are, from its energy
// and its autocorrelation (zero-padded, so without wrap-around).
std::vector<double> ExactDifference(const std::vector<int>& samples, std::size_t longestLag)
{
    const std::size_t n = samples.size();
    const double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(n);
    std::vector<double> x(n), energy(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = samples[i] - mean;
        energy[i + 1] = energy[i] + x[i] * x[i];
    }
    std::size_t size = 1;
    while (size < 2 * n)
        size *= 2;
    const std::vector<double> r = AutocorrelationOf(PowerOf(x, size), size);
    std::vector<double> d(longestLag + 1, 0.0);
    for (std::size_t tau = 1; tau <= longestLag; ++tau)
        d[tau] = (energy[n - tau] + (energy[n] - energy[tau]) - 2.0 * r[tau] / static_cast<double>(size)) /
                 static_cast<double>(n - tau);
    return d;
}

} // namespace

// Of the averaged periodograms, d(tau) = 2 (r(0) - r(tau)), r the
// autocorrelation they are the transform of, each lag corrected for the
// Hann window's own autocorrelation there.
std::vector<double> SpectrumAccumulator::Difference(std::size_t longestLag) const
{
    if (m_segments == 0)
        return ExactDifference(m_buffer, longestLag);
    const std::vector<double> r = AutocorrelationOf(m_power, m_segment);
    const std::vector<double> window = AutocorrelationOf(PowerOf(m_hann, m_segment), m_segment);
    std::vector<double> d(longestLag + 1, 0.0);
    for (std::size_t tau = 1; tau <= longestLag; ++tau)
        d[tau] = 2.0 * (r[0] - r[tau] * window[0] / window[tau]) / r[0];
    return d;
}

Fundamental SpectrumAccumulator::FundamentalAbove(double lowest) const
{
    const std::size_t samples = m_segments == 0 ? m_buffer.size() : m_count;
    // A period is seen twice at least.
    const std::size_t longestLag =
        std::min(static_cast<std::size_t>(m_rate / lowest), (m_segments == 0 ? samples : m_segment) / 2);
    if (Peak(lowest).frequency == 0 || longestLag < 3)
        return {};
    return FundamentalOf(Difference(longestLag), samples, m_rate);
}
