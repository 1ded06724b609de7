#include "BeatDetector.h"

#include "SampleCount.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Pan and Tompkins' (1985) own figures: the band-pass, the five-point
// derivative's tap (one sample at their 200 per second), the integration
// window, the learning stretch, the refractory period, the T-wave test's
// reach, the threshold's share of the gap from the noise peak to the
// signal peak, the search-back's and the irregular rhythm's share of that,
// the running peaks' weights, the eight intervals of each mean, the
// regular interval's limits and the missed one's.
constexpr double kBandLowHz = 5.0, kBandHighHz = 15.0;
constexpr double kTapSeconds = 1.0 / 200.0;
constexpr double kIntegrationSeconds = 0.150;
constexpr double kLearnSeconds = 2.0, kLearntSignalShare = 0.25, kLearntNoiseShare = 0.5;
constexpr double kRefractorySeconds = 0.200;
constexpr double kTWaveSeconds = 0.360;
constexpr double kThresholdShare = 0.25, kSearchBackShare = 0.5, kIrregularShare = 0.5;
constexpr double kPeakWeight = 0.125, kSearchedBackPeakWeight = 0.25;
constexpr std::size_t kMeanIntervals = 8;
constexpr double kRegularLow = 0.92, kRegularHigh = 1.16, kMissedLimit = 1.66;
// The T-wave test's slope ratio: a T wave's steepest slope is under 1/sqrt(2)
// of its QRS's, where theirs is a half. Its square, the integrated signal's
// own measure, is under half the QRS's. ANSI/AAMI EC13's tall T (1.2 mV, a
// half sine 180 ms long, after a triangular QRS 1 mV tall and 100 ms long)
// is as steep as its QRS before the band-pass and 0.64 of it after; at a
// half the test takes it for a QRS, and then only the threshold stands
// between it and a beat, by 1 %. On the MIT-BIH records the two ratios
// differ by 6 beat errors in 46 000.
constexpr double kTWaveSlopeRatio = M_SQRT1_2;
// A tall T wave can come later than 360 ms after its QRS: it lies within
// the QT interval, which grows with the square root of the interval
// (Bazett), to about 0.5 s at 1 s in a long QT. In a regular rhythm the
// T-wave test reaches that far (a departure; until the rhythm has been
// regular, as far as at 40 a minute); in an irregular one it keeps the
// paper's 360 ms, as early beats there (atrial fibrillation, bigeminy)
// often have less than half the slope of a taller beat before them: on
// the MIT-BIH records 280 of them would be lost.
constexpr double kLongestQtSeconds = 0.5, kSlowestIntervalSeconds = 1.5;
// The band-passed signal's peaks (SPKF, NPKF) are followed as the paper
// has them, but its threshold is not applied: a T wave a little wider than
// a narrow QRS stands as high as it after the band-pass, its noise peak
// rises to the QRS's and every QRS is then lost; on the MIT-BIH records it
// added 37 beat errors. They measure the noise instead: while the
// band-passed noise peak stands above 0.3 of the signal peak (electrode
// motion, muscle), noise peaks, spread well above their mean, clear the
// paper's threshold often enough to be taken for beats and to make any
// rhythm look irregular. Then the threshold stands at 1.5 times its share
// of the gap (at 6 dB of electrode motion, 37 and 90 fewer beat errors on
// the two noise stress records), and the irregular rhythm's halving is left off.
constexpr double kNoisyShare = 0.3, kNoisyScale = 1.5;
// The integrated signal's peak is declared when it has fallen to half of
// it, or has risen no higher for a window.
constexpr double kPeakFall = 0.5;
// The R peak lies before the integrated signal's peak by at most the
// integration window and this.
constexpr double kRPeakReachSeconds = 0.050;
// A QRS that shrinks (the front end's gain falls, an electrode loosens)
// stays under a threshold learnt from taller ones, even at search-back's
// share of it; and one that comes out of noise stronger than itself stays
// under the noise peak learnt in it, which the paper's threshold never
// goes below and which falls by only an eighth of the gap a peak. So when
// no QRS has come for 2 s or two mean intervals, whichever is longer, the
// signal and noise peaks fall, the integrated ones (a square) to a quarter
// and the band-passed ones to a half, the threshold with them, and again
// after each such stretch more, until the QRS is found again.
constexpr double kQuietSeconds = 2.0, kQuietIntervals = 2.0, kQuietIntegratedLowering = 0.25,
                 kQuietBandLowering = 0.5;
// How far back the detector can look: a search-back over a longer gap
// than this sees only its last minute (or, at high rates, its last 2^18
// samples; never less than the learning stretch).
constexpr double kHistorySeconds = 60.0;
constexpr std::size_t kHistoryMostSamples = (std::size_t(1) << 18) - 1; // with the one more, a power of two

double Mean(const std::deque<double>& values)
{
    return values.empty() ? 0.0 : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

void PushLast(std::deque<double>* values, double value)
{
    values->push_back(value);
    if (values->size() > kMeanIntervals)
        values->pop_front();
}

} // namespace

BeatDetector::BeatDetector(double rate)
    : m_rate(rate), m_learn(Samples(kLearnSeconds, rate)), m_window(Samples(kIntegrationSeconds, rate)),
      m_tap(Samples(kTapSeconds, rate)), m_refractory(Samples(kRefractorySeconds, rate)),
      m_twave(Samples(kTWaveSeconds, rate)), m_qrs(m_window + Samples(kRPeakReachSeconds, rate)),
      m_quiet(Samples(kQuietSeconds, rate)),
      m_history(std::max(std::min(Samples(kHistorySeconds, rate), kHistoryMostSamples), m_learn)),
      m_high(Biquad::Pass::High, kBandLowHz, rate), m_low(Biquad::Pass::Low, kBandHighHz, rate),
      m_perWindow(1.0 / static_cast<double>(m_window)), m_spikes(rate), m_band(m_history + 1),
      m_slope(m_band.Capacity()), m_integrated(m_band.Capacity())
{
}

void BeatDetector::Add(const int* samples, std::size_t count, std::vector<std::size_t>* beats)
{
    for (std::size_t k = 0; k < count; ++k) {
        Take(samples[k]);
        if (!m_pending.empty() && m_pending.front() < Settled())
            Release(Settled(), beats);
    }
}

void BeatDetector::Finish(std::vector<std::size_t>* beats)
{
    for (double sample : m_spikes.Rest())
        TakeSpikeless(sample);
    if (m_count > 0 && Track(m_count - 1, true) && m_learnt)
        Consider(PeakAt(m_candidate));
    if (m_haveCandidateQrs)
        Settle(m_candidateQrs.at + m_refractory);
    Release(m_count + m_qrs + 1, beats);
}

void BeatDetector::Take(int sample)
{
    double spikeless = 0.0;
    if (m_spikes.Take(sample, &spikeless))
        TakeSpikeless(spikeless);
}

// The decisions run a window behind the newest sample: a peak is known
// by then.
void BeatDetector::TakeSpikeless(double sample)
{
    Filter(sample);
    const std::size_t i = m_count - 1;
    if (Track(i, false)) {
        const Peak peak = PeakAt(m_candidate);
        if (m_learnt)
            Consider(peak);
        else
            m_noisePeaks.push_back(peak);
    }
    if (!m_learnt && m_count == m_learn) {
        LearnThresholds();
        std::deque<Peak> learning;
        learning.swap(m_noisePeaks);
        for (const Peak& peak : learning)
            Consider(peak);
    }
    if (m_learnt && i >= m_window)
        Settle(i - m_window);
}

// Decisions up to sample i: a QRS held over its refractory period is
// taken; with none, a gap past the limit is searched back.
void BeatDetector::Settle(std::size_t i)
{
    if (m_haveCandidateQrs && i >= m_candidateQrs.at + m_refractory) {
        m_haveCandidateQrs = false;
        Accept(m_candidateQrs, false);
    }
    if (m_haveCandidateQrs)
        return;
    if (m_haveQrs && i > m_searchBackAfter)
        SearchBack(i);
    if (i >= m_quietAfter)
        LowerWhenQuiet(i);
}

// Every peak to come lies at or after the last sample's window, and one a
// search-back takes at or after the first peak it may take; a beat lies
// at most m_qrs before its peak.
std::size_t BeatDetector::Settled() const
{
    if (!m_learnt)
        return 0;
    std::size_t earliest = m_count > m_window + 1 ? m_count - m_window - 1 : 0;
    if (m_rising)
        earliest = std::min(earliest, m_candidate);
    if (!m_noisePeaks.empty())
        earliest = std::min(earliest, m_noisePeaks.front().at);
    if (m_haveCandidateQrs)
        earliest = std::min(earliest, m_candidateQrs.at);
    return earliest > m_qrs ? earliest - m_qrs : 0;
}

// The filter chain and the integrator: band-pass, derivative, squaring,
// the moving-window mean.
void BeatDetector::Filter(double sample)
{
    const std::size_t i = m_count++;
    if (i == 0)
        m_first = sample;
    m_band[i] = m_low(m_high(sample - m_first));
    m_slope[i] = 0.0;
    if (i >= 4 * m_tap) {
        const SignalHistory& b = m_band;
        m_slope[i] = (2 * b[i] + b[i - m_tap] - b[i - 3 * m_tap] - 2 * b[i - 4 * m_tap]) / 8.0;
    }
    m_sum += m_slope[i] * m_slope[i];
    if (i >= m_window)
        m_sum -= m_slope[i - m_window] * m_slope[i - m_window];
    m_integrated[i] = m_sum * m_perWindow;
}

// The integrated signal's peaks: the highest value since it began to rise,
// once it has fallen to half of that or risen no higher for a window (or
// the recording ends). A departure from taking every local maximum: a
// noisy QRS's integrated hump has ripples on its rise, and the first of
// them, a threshold cleared, would be taken for the QRS's peak, the QRS
// itself then lying in the refractory period.
bool BeatDetector::Track(std::size_t i, bool end)
{
    const double value = m_integrated[i];
    const bool rose = value > m_last;
    m_last = value;
    if (m_rising && value > m_candidateHeight) {
        m_candidate = i;
        m_candidateHeight = value;
        if (!end)
            return false;
    }
    if (m_rising && (end || value < kPeakFall * m_candidateHeight || i >= m_candidate + m_window)) {
        m_rising = false;
        // At the end the highest so far is the peak, the last sample too.
        return end || m_candidate < i;
    }
    if (!m_rising && rose) {
        m_rising = true;
        m_candidate = i;
        m_candidateHeight = value;
    }
    return false;
}

// The threshold learner's start: each signal peak (SPKI, SPKF) from the
// highest value of the first stretch, each noise peak (NPKI, NPKF) from
// its mean; and the stretch's steepest slope, which a peak in it before
// the first QRS is held to as to a QRS before it (a recording that begins
// just after a QRS begins with its T wave).
void BeatDetector::LearnThresholds()
{
    double highestIntegrated = 0.0, sumIntegrated = 0.0, highestBand = 0.0, sumBand = 0.0;
    for (std::size_t i = 0; i < m_learn; ++i) {
        highestIntegrated = std::max(highestIntegrated, m_integrated[i]);
        sumIntegrated += m_integrated[i];
        highestBand = std::max(highestBand, std::fabs(m_band[i]));
        m_learntSlope = std::max(m_learntSlope, std::fabs(m_slope[i]));
        sumBand += std::fabs(m_band[i]);
    }
    const auto learn = static_cast<double>(m_learn);
    m_integratedPeaks = {kLearntSignalShare * highestIntegrated, kLearntNoiseShare * sumIntegrated / learn};
    m_bandPeaks = {kLearntSignalShare * highestBand, kLearntNoiseShare * sumBand / learn};
    m_quietSince = m_learn;
    m_learnt = true;
    Schedule();
}

// Each peak after the refractory period is a QRS or noise (a T wave among
// it), the noise peaks kept for a search-back. A QRS is held over its
// refractory period, and a higher peak within it that clears the threshold
// and is no T wave of it takes its place (a departure: the first was the
// QRS's P wave, or a ripple on its rise).
void BeatDetector::Consider(const Peak& peak)
{
    Settle(peak.at);
    if (m_haveCandidateQrs) {
        if (Clears(peak, kThresholdShare) && peak.integrated > m_candidateQrs.integrated &&
            peak.slope >= kTWaveSlopeRatio * m_candidateQrs.slope)
            m_candidateQrs = peak;
        return;
    }
    if (m_haveQrs && peak.at < m_lastQrs.at + m_refractory)
        return;
    if (Clears(peak, kThresholdShare)) {
        m_candidateQrs = peak;
        m_haveCandidateQrs = true;
        return;
    }
    Estimate::Follow(&m_integratedPeaks.noise, peak.integrated, kPeakWeight);
    Estimate::Follow(&m_bandPeaks.noise, peak.band, kPeakWeight);
    m_noisePeaks.push_back(peak);
    while (m_noisePeaks.front().at + m_history < peak.at) {
        m_noisePeaks.pop_front();
        m_lookedAt -= m_lookedAt > 0 ? 1 : 0;
    }
}

// A QRS stands above the threshold (halved while the rhythm is irregular,
// raised while the signal is noisy) and is no T wave: one close behind a
// QRS whose steepest slope is less than that QRS's by the ratio above. A
// peak in the learning stretch before any QRS is held to the stretch's
// steepest slope.
bool BeatDetector::Clears(const Peak& peak, double share) const
{
    double scale = m_irregular ? kIrregularShare : 1.0;
    if (m_bandPeaks.noise >= kNoisyShare * m_bandPeaks.signal)
        scale = kNoisyScale;
    return peak.integrated > m_integratedPeaks.Threshold(scale * share) && !IsTWave(peak);
}

bool BeatDetector::IsTWave(const Peak& peak) const
{
    if (!m_haveQrs)
        return peak.at < m_learn && peak.slope < kTWaveSlopeRatio * m_learntSlope;
    return peak.at < m_lastQrs.at + TWaveReach() && peak.slope < kTWaveSlopeRatio * m_lastQrs.slope;
}

// The paper's 360 ms, or in a regular rhythm the longest QT interval at its
// mean interval, when that is more.
std::size_t BeatDetector::TWaveReach() const
{
    if (m_irregular)
        return m_twave;
    const double interval = m_regularMean > 0 ? m_regularMean / m_rate : kSlowestIntervalSeconds;
    return std::max(m_twave, Samples(kLongestQtSeconds * std::sqrt(interval), m_rate));
}

// Past the missed-beat limit with no QRS, the highest noise peak since the
// last QRS that clears the threshold at search-back's share is the QRS
// missed; then the same from it, while the gap after it is still past the
// limit. Peaks none of which clears them are not looked at again until
// the thresholds fall.
void BeatDetector::SearchBack(std::size_t until)
{
    while (m_haveQrs && !m_recent.empty() && static_cast<double>(until - m_lastQrs.at) > kMissedLimit * MeanInterval()) {
        auto best = m_noisePeaks.end();
        for (auto p = m_noisePeaks.begin() + static_cast<std::ptrdiff_t>(m_lookedAt); p != m_noisePeaks.end(); ++p)
            if (p->at >= m_lastQrs.at + m_refractory && Clears(*p, kSearchBackShare * kThresholdShare) &&
                (best == m_noisePeaks.end() || p->integrated > best->integrated))
                best = p;
        if (best == m_noisePeaks.end()) {
            m_lookedAt = m_noisePeaks.size();
            return;
        }
        const Peak found = *best;
        m_noisePeaks.erase(m_noisePeaks.begin(), best + 1);
        m_lookedAt = 0;
        Accept(found, true);
    }
}

// The thresholds fall, and the QRS complexes they passed over since the
// last one (a search-back had found none there) may now be found.
void BeatDetector::LowerWhenQuiet(std::size_t i)
{
    m_integratedPeaks.Scale(kQuietIntegratedLowering);
    m_bandPeaks.Scale(kQuietBandLowering);
    m_lookedAt = 0;
    m_quietSince = i;
    Schedule();
}

// When a search-back and the signal peaks' lowering are next due.
void BeatDetector::Schedule()
{
    m_searchBackAfter = m_haveQrs && !m_recent.empty()
                            ? m_lastQrs.at + static_cast<std::size_t>(kMissedLimit * MeanInterval())
                            : std::numeric_limits<std::size_t>::max();
    const auto quiet = static_cast<std::size_t>(std::max(static_cast<double>(m_quiet), kQuietIntervals * m_recentMean));
    m_quietAfter = std::max(m_haveQrs ? m_lastQrs.at : 0, m_quietSince) + quiet;
}

void BeatDetector::Accept(const Peak& peak, bool searchedBack)
{
    if (m_haveQrs)
        Intervals(static_cast<double>(peak.at - m_lastQrs.at));
    m_lastQrs = peak;
    m_haveQrs = true;
    if (!searchedBack) {
        m_noisePeaks.clear();
        m_lookedAt = 0;
    }
    // One found by search-back weighs more.
    const double weight = searchedBack ? kSearchedBackPeakWeight : kPeakWeight;
    Estimate::Follow(&m_integratedPeaks.signal, peak.integrated, weight);
    Estimate::Follow(&m_bandPeaks.signal, peak.band, weight);
    m_pending.insert(std::upper_bound(m_pending.begin(), m_pending.end(), peak.rPeak), peak.rPeak);
    Schedule();
}

// RR AVERAGE1 is the mean of the last eight intervals, RR AVERAGE2 of the
// last eight within 92-116 % of it. When each of the last eight lies
// within those limits of RR AVERAGE1, the rhythm is regular and the two are
// one; otherwise it is irregular.
void BeatDetector::Intervals(double interval)
{
    PushLast(&m_recent, interval);
    m_recentMean = Mean(m_recent);
    if (m_regularMean > 0 && interval >= kRegularLow * m_regularMean && interval <= kRegularHigh * m_regularMean) {
        PushLast(&m_regular, interval);
        m_regularMean = Mean(m_regular);
    }
    if (m_recent.size() < kMeanIntervals)
        return;
    m_irregular = std::any_of(m_recent.begin(), m_recent.end(), [&](double rr) {
        return rr < kRegularLow * m_recentMean || rr > kRegularHigh * m_recentMean;
    });
    if (!m_irregular) {
        m_regular = m_recent;
        m_regularMean = m_recentMean;
    }
}

// RR AVERAGE2, or RR AVERAGE1 until the rhythm has once been regular.
double BeatDetector::MeanInterval() const
{
    return m_regularMean > 0 ? m_regularMean : m_recentMean;
}

// The R peak of a QRS found at integrated peak i: the largest band-passed
// value in the stretch that fed it.
BeatDetector::Peak BeatDetector::PeakAt(std::size_t i) const
{
    Peak peak{i, m_integrated[i], 0.0, 0.0, i > m_qrs ? i - m_qrs : 0};
    for (std::size_t j = peak.rPeak; j <= i; ++j)
        if (std::fabs(m_band[j]) > std::fabs(m_band[peak.rPeak]))
            peak.rPeak = j;
    peak.band = std::fabs(m_band[peak.rPeak]);
    for (std::size_t j = i > m_window ? i - m_window : 1; j <= i; ++j)
        peak.slope = std::max(peak.slope, std::fabs(m_slope[j]));
    return peak;
}

// Every R peak below `before` is in its place; a search-back can find one
// before the peak that set it off. Two peaks of the integrated signal a
// refractory period apart can lead back to R peaks closer than that, in one
// QRS (the second peak's stretch reaches back into it): such a second is
// the same beat.
void BeatDetector::Release(std::size_t before, std::vector<std::size_t>* beats)
{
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
