#include "RecordingAnalysis.h"

#include "BeatDetector.h"
#include "BoardLink.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

void LevelsAccumulator::Add(const int* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        m_levels.minimum = m_count == 0 ? samples[i] : std::min(m_levels.minimum, samples[i]);
        m_levels.maximum = m_count == 0 ? samples[i] : std::max(m_levels.maximum, samples[i]);
        m_sum += samples[i];
        m_levels.clipped += samples[i] <= 0 || samples[i] >= kAdcFullScale ? 1 : 0;
        ++m_count;
    }
    m_levels.mean = m_count == 0 ? 0.0 : static_cast<double>(m_sum) / static_cast<double>(m_count);
}

Levels LevelsOf(const std::vector<int>& samples)
{
    LevelsAccumulator levels;
    levels.Add(samples.data(), samples.size());
    return levels.Result();
}

SpectrumAccumulator::SpectrumAccumulator(double rate, std::size_t segment)
    : m_rate(rate), m_segment(segment), m_in(fftw_alloc_real(segment)),
      m_out(fftw_alloc_complex(segment / 2 + 1)), m_power(segment / 2 + 1, 0.0), m_hann(segment)
{
    m_buffer.reserve(segment);
    for (std::size_t i = 0; i < segment; ++i)
        m_hann[i] = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(segment));
    m_plan = fftw_plan_dft_r2c_1d(static_cast<int>(segment), m_in, m_out, FFTW_ESTIMATE);
}

SpectrumAccumulator::~SpectrumAccumulator()
{
    fftw_destroy_plan(m_plan);
    fftw_free(m_in);
    fftw_free(m_out);
}

void SpectrumAccumulator::Add(const int* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        m_buffer.push_back(samples[i]);
        if (m_buffer.size() < m_segment)
            continue;
        AddSegment();
        // Half the segment overlaps the next one.
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_segment / 2));
    }
}

// One Hann-windowed periodogram of the segment less its mean.
void SpectrumAccumulator::AddSegment()
{
    const double mean = std::accumulate(m_buffer.begin(), m_buffer.end(), 0.0) /
                        static_cast<double>(m_segment);
    for (std::size_t i = 0; i < m_segment; ++i)
        m_in[i] = (m_buffer[i] - mean) * m_hann[i];
    fftw_execute(m_plan);
    for (std::size_t k = 0; k < m_power.size(); ++k)
        m_power[k] += m_out[k][0] * m_out[k][0] + m_out[k][1] * m_out[k][1];
    ++m_segments;
}

double SpectrumAccumulator::DominantFrequency() const
{
    // Shorter than one segment: the spectrum of the whole of it.
    if (m_segments == 0)
        return ::DominantFrequency(m_buffer, m_rate);
    std::size_t best = 0;
    double bestPower = 0.0, total = 0.0;
    for (std::size_t k = 1; k < m_power.size(); ++k) {
        total += m_power[k];
        if (m_power[k] > bestPower) {
            bestPower = m_power[k];
            best = k;
        }
    }
    // A flat recording has no peak of its own.
    return bestPower > 1e-6 * static_cast<double>(m_segment * m_segments) && bestPower > 1e-12 * total
               ? best * m_rate / static_cast<double>(m_segment)
               : 0.0;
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

HeartRate HeartRateOf(const BeatRuns& runs, double rate)
{
    HeartRate heart;
    std::size_t intervals = 0, longest = 0;
    double samples = 0.0;
    for (const std::vector<std::size_t>& beats : runs) {
        if (beats.size() < 2)
            continue;
        intervals += beats.size() - 1;
        samples += static_cast<double>(beats.back() - beats.front());
        longest = std::max(longest, beats.size());
    }
    if (intervals == 0)
        return heart;
    heart.mean = 60.0 * static_cast<double>(intervals) * rate / samples;
    // The longest run has span + 1 beats: there is at least one window.
    const std::size_t span = std::min<std::size_t>(10, longest - 1);
    heart.minimum = std::numeric_limits<double>::max();
    for (const std::vector<std::size_t>& beats : runs) {
        for (std::size_t i = 0; i + span < beats.size(); ++i) {
            const double bpm = 60.0 * static_cast<double>(span) * rate /
                               static_cast<double>(beats[i + span] - beats[i]);
            heart.minimum = std::min(heart.minimum, bpm);
            heart.maximum = std::max(heart.maximum, bpm);
        }
    }
    return heart;
}
