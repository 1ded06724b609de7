#include "BeatDetector.h"

#include "SampleCount.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Pan and Tompkins' (1985) own figures: the band-pass, the five-point
// derivative's tap (one sample at their 200 per second), the integration
// window, the learning stretch, the refractory period, the T-wave test's
// reach and its slope ratio, the search-back's gap in mean intervals and
// its share of the threshold, the running peaks' weights, and the eight
// intervals of the mean.
constexpr double kBandLowHz = 5.0, kBandHighHz = 15.0;
constexpr double kTapSeconds = 1.0 / 200.0;
constexpr double kIntegrationSeconds = 0.150;
constexpr double kLearnSeconds = 2.0, kLearntSignalShare = 0.25, kLearntNoiseShare = 0.5;
constexpr double kRefractorySeconds = 0.200;
constexpr double kTWaveSeconds = 0.360, kTWaveSlopeRatio = 0.5;
constexpr double kSearchBackIntervals = 1.66, kSearchBackShare = 0.5;
constexpr double kPeakWeight = 0.125, kSearchedBackPeakWeight = 0.25;
constexpr std::size_t kMeanIntervals = 8;
// A peak is a QRS when it stands above the noise peak by this share of the
// gap to the signal peak. Theirs is a quarter; with it, muscle noise at
// 6 dB (band 0.5-100 Hz) made noise peaks beats, one for each true beat,
// and each lowered the signal peak further. At a half, that noise costs
// 5 beat errors in 15 minutes instead of 1132, and no clean morphology
// loses a beat.
constexpr double kThresholdShare = 0.5;
// The R peak lies before the integrated signal's peak by at most the
// integration window and this.
constexpr double kRPeakReachSeconds = 0.050;
// A QRS that shrinks (the front end's gain falls, an electrode loosens)
// stays under a threshold learnt from taller ones, even at search-back's
// share of it. So when no QRS has come for 2 s or two mean intervals,
// whichever is longer, the signal peak falls to a quarter (the integrated
// signal is squared: the QRS expected at half its height), and again after
// each such stretch more, until the QRS is found again.
constexpr double kQuietSeconds = 2.0, kQuietIntervals = 2.0, kQuietLowering = 0.25;

// How far back the detector can look: a search-back over a longer gap
// than this sees only its last minute (or, at high rates, its last 2^18
// samples; never less than the learning stretch).
constexpr double kHistorySeconds = 60.0;
constexpr std::size_t kHistoryMostSamples = (std::size_t(1) << 18) - 1; // with the one more, a power of two

} // namespace

BeatDetector::BeatDetector(double rate)
    : m_learn(Samples(kLearnSeconds, rate)), m_window(Samples(kIntegrationSeconds, rate)),
      m_tap(Samples(kTapSeconds, rate)), m_refractory(Samples(kRefractorySeconds, rate)),
      m_twave(Samples(kTWaveSeconds, rate)), m_qrs(m_window + Samples(kRPeakReachSeconds, rate)),
      m_quiet(Samples(kQuietSeconds, rate)),
      m_high(Biquad::Pass::High, kBandLowHz, rate), m_low(Biquad::Pass::Low, kBandHighHz, rate),
      m_band(std::max(std::min(Samples(kHistorySeconds, rate), kHistoryMostSamples), m_learn) + 1),
      m_squared(m_band.Capacity()), m_integrated(m_band.Capacity())
{
}

void BeatDetector::Add(const int* samples, std::size_t count, std::vector<std::size_t>* beats)
{
    for (std::size_t k = 0; k < count; ++k) {
        Filter(samples[k]);
        // A peak at i is known once i + 1 is in.
        if (!m_learnt && m_count == m_learn) {
            LearnThresholds();
            for (std::size_t i = 1; i + 1 < m_count; ++i)
                Consider(i);
        } else if (m_learnt) {
            Consider(m_count - 2);
        }
        if (!m_pending.empty())
            Release(Settled(), beats);
    }
}

void BeatDetector::Finish(std::vector<std::size_t>* beats)
{
    Release(m_count + m_qrs + 1, beats);
}

// A new peak comes after the refractory period of the last, and a
// search-back looks no further back than where the last one ended or the
// history begins; a peak's R peak lies at most m_qrs before it.
std::size_t BeatDetector::Settled() const
{
    if (!m_learnt)
        return 0;
    std::size_t earliest = m_count - 1;
    if (!m_peaks.empty()) {
        const std::size_t oldest = m_count > m_integrated.Capacity() ? m_count - m_integrated.Capacity() + 1 : 1;
        earliest = std::max({m_peaks.back() + m_refractory, m_lastSearched, oldest});
    }
    return earliest > m_qrs ? earliest - m_qrs : 0;
}

// The filter chain and the integrator: band-pass, derivative, squaring,
// the moving-window mean.
void BeatDetector::Filter(int sample)
{
    const std::size_t i = m_count++;
    if (i == 0)
        m_first = sample;
    m_band[i] = m_low(m_high(sample - m_first));
    m_squared[i] = 0.0;
    if (i >= 4 * m_tap) {
        const SignalHistory& b = m_band;
        const double slope = (2 * b[i] + b[i - m_tap] - b[i - 3 * m_tap] - 2 * b[i - 4 * m_tap]) / 8.0;
        m_squared[i] = slope * slope;
    }
    m_sum += m_squared[i];
    if (i >= m_window)
        m_sum -= m_squared[i - m_window];
    m_integrated[i] = m_sum / static_cast<double>(m_window);
}

// The threshold learner's start: the signal peak (SPKI) from the highest
// value of the first stretch, the noise peak (NPKI) from its mean.
void BeatDetector::LearnThresholds()
{
    double highest = m_integrated[0], sum = 0.0;
    for (std::size_t i = 0; i < m_learn; ++i) {
        highest = std::max(highest, m_integrated[i]);
        sum += m_integrated[i];
    }
    m_signalPeak = kLearntSignalShare * highest;
    m_noisePeak = kLearntNoiseShare * (sum / static_cast<double>(m_learn));
    m_learnt = true;
}

bool BeatDetector::IsLocalMaximum(std::size_t i) const
{
    return m_integrated[i] > m_integrated[i - 1] && m_integrated[i] >= m_integrated[i + 1];
}

// The decision: each local maximum of the integrated signal is a QRS, a T
// wave or noise, and a gap grown past 1.66 intervals is searched back.
void BeatDetector::Consider(std::size_t i)
{
    if (!IsLocalMaximum(i))
        return;
    const double height = m_integrated[i];
    // The threshold as it stood when the peak came, before a search-back
    // moves it.
    const double threshold = m_noisePeak + kThresholdShare * (m_signalPeak - m_noisePeak);
    const bool havePeak = !m_peaks.empty();
    if (havePeak && i - m_peaks.back() < m_refractory)
        return;
    if (havePeak && MeanInterval() > 0 && i - m_peaks.back() > kSearchBackIntervals * MeanInterval())
        SearchBack(i, threshold);
    LowerWhenQuiet(i);
    const bool tooSoon = !m_peaks.empty() && i - m_peaks.back() < m_refractory;
    const bool tWave = !m_peaks.empty() && i - m_peaks.back() < m_twave &&
                       SteepestSlope(i) < kTWaveSlopeRatio * m_lastSlope;
    if (height <= threshold || tooSoon || tWave) {
        m_noisePeak = kPeakWeight * height + (1.0 - kPeakWeight) * m_noisePeak;
        return;
    }
    Accept(i, height, false);
}

void BeatDetector::LowerWhenQuiet(std::size_t i)
{
    if (m_peaks.empty())
        return;
    const auto quiet = static_cast<std::size_t>(std::max(static_cast<double>(m_quiet), kQuietIntervals * MeanInterval()));
    const std::size_t since = std::max(m_peaks.back(), m_quietSince);
    if (i < since + quiet)
        return;
    m_signalPeak *= kQuietLowering;
    m_quietSince = i;
}

// The highest peak above search-back's share of the threshold since the
// last beat.
void BeatDetector::SearchBack(std::size_t until, double threshold)
{
    const std::size_t oldest = m_count > m_integrated.Capacity() ? m_count - m_integrated.Capacity() + 1 : 1;
    std::size_t best = 0;
    double bestHeight = 0.0;
    for (std::size_t j = std::max({m_peaks.back() + m_refractory, m_lastSearched, oldest}); j < until;
         ++j) {
        if (IsLocalMaximum(j) && m_integrated[j] > kSearchBackShare * threshold && m_integrated[j] > bestHeight) {
            best = j;
            bestHeight = m_integrated[j];
        }
    }
    m_lastSearched = until;
    if (best != 0)
        Accept(best, bestHeight, true);
}

void BeatDetector::Accept(std::size_t p, double height, bool searchedBack)
{
    if (!m_peaks.empty())
        m_intervals.push_back(static_cast<double>(p - m_peaks.back()));
    if (m_intervals.size() > kMeanIntervals)
        m_intervals.erase(m_intervals.begin());
    m_peaks.assign(1, p);
    m_lastSlope = SteepestSlope(p);
    // One found by search-back weighs more.
    const double weight = searchedBack ? kSearchedBackPeakWeight : kPeakWeight;
    m_signalPeak = weight * height + (1.0 - weight) * m_signalPeak;
    m_pending.push_back(RPeak(p));
}

double BeatDetector::MeanInterval() const
{
    return m_intervals.empty() ? 0.0
                               : std::accumulate(m_intervals.begin(), m_intervals.end(), 0.0) /
                                     static_cast<double>(m_intervals.size());
}

// The steepest squared slope in the window that fed a peak.
double BeatDetector::SteepestSlope(std::size_t p) const
{
    double most = 0.0;
    for (std::size_t j = p > m_window ? p - m_window : 1; j <= p; ++j)
        most = std::max(most, m_squared[j]);
    return most;
}

// The R peak of a QRS found at integrated peak p: the largest band-passed
// value in the stretch that fed it.
std::size_t BeatDetector::RPeak(std::size_t p) const
{
    const std::size_t from = p > m_qrs ? p - m_qrs : 0;
    std::size_t best = from;
    for (std::size_t i = from; i <= p; ++i)
        if (std::fabs(m_band[i]) > std::fabs(m_band[best]))
            best = i;
    return best;
}

// Every R peak below `before` is in its place; a search-back can find one
// before the peak that set it off. Two peaks of the integrated signal a
// refractory period apart can lead back to R peaks closer than that, in one
// QRS (the second peak's stretch reaches back into it): such a second is
// the same beat.
void BeatDetector::Release(std::size_t before, std::vector<std::size_t>* beats)
{
    std::sort(m_pending.begin(), m_pending.end());
    std::size_t released = 0;
    for (; released < m_pending.size() && m_pending[released] < before; ++released) {
        const std::size_t beat = m_pending[released];
        if (m_released && beat < m_lastReleased + m_refractory)
            continue;
        beats->push_back(beat);
        m_lastReleased = beat;
        m_released = true;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(released));
}

std::vector<std::size_t> DetectBeats(const std::vector<int>& samples, double rate)
{
    BeatDetector detector(rate);
    std::vector<std::size_t> beats;
    detector.Add(samples.data(), samples.size(), &beats);
    detector.Finish(&beats);
    return beats;
}
