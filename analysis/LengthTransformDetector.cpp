#include "LengthTransformDetector.h"

#include "SampleCount.h"

#include <algorithm>
#include <cmath>

namespace {

// Zong, Moody and Jiang's own figures: the 16 Hz low-pass (here two
// second-order sections), the 130 ms window the curve's length is taken
// over, the 250 ms eye-closing period after a QRS, and each QRS's length
// moving the QRS lengths' level by an eighth of the difference. The
// threshold is a quarter of that level, as Pan and Tompkins' is of theirs,
// where Zong, Moody and Jiang take a third: the length grows faster than
// the QRS's height, and QRS complexes alternating with others 0.4 as tall
// have 0.27 of their length, under a third of the level of the tall ones
// alone, which is all the level learns once the small ones are missed.
constexpr double kLowPassHz = 16.0;
constexpr double kWindowSeconds = 0.130;
constexpr double kEyeClosingSeconds = 0.250;
constexpr double kLevelOverThreshold = 4.0;
constexpr double kLevelWeight = 1.0 / 8.0;

// The length of one sample's step of a flat line: below it a step counts
// with its square, above it almost linearly, so that small noise adds
// little and a QRS's slopes much. It is the step of a slope that would
// cross the ECG's usual range (the median of each second's, while the
// thresholds are learnt) in 150 ms, so that the bend lies at the same
// place in the QRS whatever the front end's gain and the rate; a flat line
// still has a step of a twentieth of a count.
constexpr double kFlatStepSeconds = 0.150;
constexpr double kLeastFlatStep = 0.05;
// The threshold's start: the recent QRS length taken as the median of the
// largest length in each second of the first 10 s (or of all there is),
// which a single artefact cannot move.
constexpr double kLearnSeconds = 10.0;
// Without a QRS for 2 s after the last one's own length the level halves,
// and again after each 2 s more, so that a signal that fell in amplitude
// is found again; it halves only as far as the highest length of those
// 2 s, or after a stretch of loud noise it would sink under the length of
// any signal, which would then never rise through it. That floor never
// raises the level: an artefact taller than the QRSs would leave the
// detector deaf to them for as long as it takes to halve back.
constexpr double kQuietSeconds = 2.0, kQuietLowering = 0.5;
// The T-wave test (see the header): the band, the share, and the T wave's
// reach from its QRS, where a long QT's T wave ends. The reach is not
// taken from the detected intervals: T waves taken for beats would shorten
// them, and with them the reach that should reject those T waves.
constexpr double kBandLowHz = 15.0, kBandHighHz = 25.0;
constexpr double kTWaveSharpnessShare = 0.25;
constexpr double kTWaveReachSeconds = 0.6;

} // namespace

LengthTransformDetector::LengthTransformDetector(double rate)
    : m_rate(rate), m_window(Samples(kWindowSeconds, rate)), m_eyeClosing(Samples(kEyeClosingSeconds, rate)),
      m_learn(Samples(kLearnSeconds, rate)), m_oneSecond(Samples(1.0, rate)),
      m_quiet(Samples(kQuietSeconds, rate)), m_tWaveReach(Samples(kTWaveReachSeconds, rate)), m_spikes(rate),
      m_low(Biquad::Pass::Low, kLowPassHz, rate), m_low2(Biquad::Pass::Low, kLowPassHz, rate),
      m_bandHigh(Biquad::Pass::High, kBandLowHz, rate), m_bandHigh2(Biquad::Pass::High, kBandLowHz, rate),
      m_bandLow(Biquad::Pass::Low, kBandHighHz, rate), m_filtered(m_learn + 2 * m_window + 2),
      m_step(m_filtered.Capacity()), m_length(m_filtered.Capacity()), m_band(m_filtered.Capacity())
{
}

void LengthTransformDetector::Add(const int* samples, std::size_t count, std::vector<std::size_t>* beats)
{
    double spikeless = 0.0;
    for (std::size_t k = 0; k < count; ++k)
        if (m_spikes.Take(samples[k], &spikeless))
            TakeSpikeless(spikeless, beats);
}

void LengthTransformDetector::TakeSpikeless(double sample, std::vector<std::size_t>* beats)
{
    Filter(sample);
    if (!m_learnt && m_count == m_learn)
        Learn(m_count);
    // A crossing at i is judged once the eye-closing period after it is in.
    while (m_learnt && m_next + m_eyeClosing < m_count)
        Consider(m_next++, beats);
}

void LengthTransformDetector::Finish(std::vector<std::size_t>* beats)
{
    for (double sample : m_spikes.Rest())
        TakeSpikeless(sample, beats);
    if (!m_learnt && m_count > 1)
        Learn(m_count);
    while (m_learnt && m_next < m_count)
        Consider(m_next++, beats);
    if (m_pending)
        beats->push_back(m_last);
    m_pending = false;
}

// A beat is told once its eye-closing period is over, for a QRS inside it
// may take its place.
std::size_t LengthTransformDetector::Settled() const
{
    if (!m_learnt)
        return 0;
    const std::size_t settled = m_next > m_window ? m_next - m_window : 0;
    return m_pending ? std::min(settled, m_last) : settled;
}

void LengthTransformDetector::Filter(double sample)
{
    const std::size_t i = m_count++;
    if (i == 0)
        m_first = sample;
    m_filtered[i] = m_low2(m_low(sample - m_first));
    m_band[i] = std::fabs(m_bandLow(m_bandHigh2(m_bandHigh(sample - m_first))));
    if (m_learnt)
        Lengthen(i);
}

void LengthTransformDetector::Lengthen(std::size_t i)
{
    const double dy = i == 0 ? 0.0 : m_filtered[i] - m_filtered[i - 1];
    m_step[i] = std::sqrt(m_flatStep * m_flatStep + dy * dy) - m_flatStep;
    m_sum += m_step[i];
    if (i >= m_window)
        m_sum -= m_step[i - m_window];
    m_length[i] = std::max(0.0, m_sum);
}

// The median over each second of the first `samples` of what `of` gives
// for that second's [from, to).
template <typename PerSecond>
double LengthTransformDetector::MedianPerSecond(std::size_t samples, PerSecond of) const
{
    std::vector<double> values;
    for (std::size_t from = 0; from < samples; from += m_oneSecond)
        values.push_back(of(from, std::min(samples, from + m_oneSecond)));
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The flat step from the ECG's range, then the lengths of what came so far
// and the threshold's start from them.
void LengthTransformDetector::Learn(std::size_t samples)
{
    const double range = MedianPerSecond(samples, [this](std::size_t from, std::size_t to) {
        double low = m_filtered[from], high = m_filtered[from];
        for (std::size_t i = from; i < to; ++i) {
            low = std::min(low, m_filtered[i]);
            high = std::max(high, m_filtered[i]);
        }
        return high - low;
    });
    m_flatStep = std::max(kLeastFlatStep, range / (kFlatStepSeconds * m_rate));
    for (std::size_t i = 0; i < samples; ++i)
        Lengthen(i);
    m_qrsLength = MedianPerSecond(samples, [this](std::size_t from, std::size_t to) {
        double most = 0.0;
        for (std::size_t i = from; i < to; ++i)
            most = std::max(most, m_length[i]);
        return most;
    });
    m_threshold = m_qrsLength / kLevelOverThreshold;
    m_learnt = true;
}

void LengthTransformDetector::Consider(std::size_t i, std::vector<std::size_t>* beats)
{
    LowerWhenQuiet(i);
    if (m_pending && i >= m_last + m_eyeClosing) {
        beats->push_back(m_last);
        m_pending = false;
    }
    const bool above = m_length[i] > m_threshold;
    if (!above)
        m_afterTWave = false;
    const bool eyesClosed = m_haveLast && i < m_last + m_eyeClosing;
    if (eyesClosed ? !(m_pending && RisesThrough(i)) : !Starts(i, above))
        return;
    // A tall P wave can rise through the threshold before its QRS: the QRS
    // is where the length is highest within the eye-closing period, and its
    // onset the low point before that.
    std::size_t highest = i;
    for (std::size_t j = i; j < std::min(m_count, i + m_eyeClosing); ++j)
        if (m_length[j] > m_length[highest])
            highest = j;
    const std::size_t onset = Onset(highest);
    const double sharpness = Sharpness(onset);
    // Inside the eye-closing period only a QRS beside which the beat before
    // it would have been a T wave is one: that beat was a T or P wave taken
    // for a QRS, and this QRS takes its place.
    if (eyesClosed) {
        if (kTWaveSharpnessShare * sharpness <= m_lastSharpness)
            return;
    } else if (IsTWave(onset, sharpness)) {
        m_afterTWave = true;
        return;
    }
    m_qrsLength += kLevelWeight * (m_length[highest] - m_qrsLength);
    m_threshold = m_qrsLength / kLevelOverThreshold;
    // The quiet stretch starts after this QRS's own length.
    m_quietSince = i + m_eyeClosing;
    m_last = Deflection(onset);
    m_lastSharpness = sharpness;
    m_afterTWave = false;
    m_haveLast = m_pending = true;
}

// Without a QRS for a while, the level falls (see kQuietSeconds).
void LengthTransformDetector::LowerWhenQuiet(std::size_t i)
{
    if (i < m_quietSince + m_quiet)
        return;
    double highest = 0.0;
    for (std::size_t j = m_quietSince; j <= i; ++j)
        highest = std::max(highest, m_length[j]);
    m_qrsLength = std::max(kQuietLowering * m_qrsLength, std::min(m_qrsLength, highest));
    m_threshold = m_qrsLength / kLevelOverThreshold;
    m_quietSince = i;
}

bool LengthTransformDetector::RisesThrough(std::size_t i) const
{
    return m_length[i - 1] <= m_threshold && m_length[i] > m_threshold;
}

// Whether a QRS may start at i, after the eye-closing period: where the
// length rises through the threshold, as Zong, Moody and Jiang have it. A
// T wave can leave the length above the threshold until the next QRS (at
// 150 a minute and more), which would then rise through nothing: after
// one, each turn of the length upwards while it stays above starts one
// too. Not after anything else: in noise the length stays above the
// threshold for long, and its turns would follow the noise as Pan and
// Tompkins' detector does, so that the two would agree on it.
bool LengthTransformDetector::Starts(std::size_t i, bool above)
{
    // At a fast rate a tall T wave holds the length above the threshold as
    // the eye-closing period ends, and until the next QRS: what held it
    // there was a T wave when it is smooth, and the next QRS starts on a
    // turn as after a T wave that was judged one.
    if (m_haveLast && i == m_last + m_eyeClosing && above &&
        Sharpness(i - m_window) < kTWaveSharpnessShare * m_lastSharpness)
        m_afterTWave = true;
    if (RisesThrough(i))
        return true;
    return m_afterTWave && i >= 2 && m_length[i - 1] < m_length[i - 2] && m_length[i] > m_length[i - 1];
}

// The largest 15-25 Hz value from the onset over the length's window.
double LengthTransformDetector::Sharpness(std::size_t onset) const
{
    double most = 0.0;
    for (std::size_t j = onset; j < std::min(m_count, onset + m_window + 1); ++j)
        most = std::max(most, m_band[j]);
    return most;
}

bool LengthTransformDetector::IsTWave(std::size_t onset, double sharpness) const
{
    return m_haveLast && onset > m_last && onset < m_last + m_tWaveReach &&
           sharpness < kTWaveSharpnessShare * m_lastSharpness;
}

// The length's last low point in the window before the crossing: where
// the curve began to steepen.
std::size_t LengthTransformDetector::Onset(std::size_t crossing) const
{
    std::size_t onset = crossing;
    for (std::size_t j = crossing; j + m_window > crossing && j > 0; --j)
        if (m_length[j - 1] <= m_length[onset])
            onset = j - 1;
    return onset;
}

std::size_t LengthTransformDetector::Deflection(std::size_t onset) const
{
    std::size_t best = onset;
    for (std::size_t j = onset; j < std::min(m_count, onset + m_window + 1); ++j)
        if (std::fabs(m_filtered[j] - m_filtered[onset]) > std::fabs(m_filtered[best] - m_filtered[onset]))
            best = j;
    return best;
}
