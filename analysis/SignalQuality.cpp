#include "SignalQuality.h"

#include "SampleCount.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <numeric>

namespace {

// KurtosisIndex::Of needs the samples this far past a window.
constexpr double kKurtosisReachSeconds = 0.5;
// Latest() judges its stretch over the samples from this long before it:
// the kurtosis index's baseline there reaches 0.5 s back.
constexpr double kLiveLeadSeconds = 1.0;
// How far behind the last sample Latest()'s stretch may end and still be
// judged whole; the detectors are settled about a second behind.
constexpr double kLiveLagSeconds = 5.0;

} // namespace

SignalQuality::SignalQuality(double rate, std::size_t origin)
    : m_rate(rate), m_window(static_cast<std::size_t>(std::lround(kWindowSeconds * rate))),
      m_tolerance(static_cast<std::size_t>(std::lround(kBeatMatchSeconds * rate))), m_origin(origin), m_detector(rate),
      m_lengthTransform(rate), m_kurtosis(rate), m_refiner(rate, m_detector.History()),
      m_beatReach(static_cast<std::size_t>(std::lround(kBeatReachSeconds * rate))),
      m_markReach(static_cast<std::size_t>(std::lround(kMarkReachSeconds * rate))),
      m_recent(m_window + Samples(kLiveLeadSeconds + kLiveLagSeconds, rate))
{
}

Verdict QualityWindow::Judged() const
{
    if (clipped > 0)
        return Verdict::Clipped;
    if (found == 0)
        return Verdict::NoQrs;
    // Steps and slow waves that the detectors took for beats are not an
    // ECG, whether or not anything is left of them without the baseline.
    if (qrsShaped < kLeastQrsShaped)
        return Verdict::NotEcgLike;
    if (peaks.spread < kLeastSpread)
        return Verdict::NoQrs;
    if (peaks.kurtosis < EcgKurtosisAt(bpm))
        return Verdict::NotEcgLike;
    if (bpm < kLowestBpm || bpm > kHighestBpm)
        return Verdict::RateOutOfRange;
    if (alike < kLeastBeatCorrelation)
        return Verdict::Unalike;
    if (agreement >= kGoodAgreement || blame == Blame::Second)
        return Verdict::Good;
    return blame == Blame::First ? Verdict::ReportedDetectorWrong : Verdict::Disagree;
}

// In blocks that leave the refiner's samples of the beats the detector
// finds late (a search-back) still there.
void SignalQuality::Add(const int* samples, std::size_t count)
{
    const std::size_t most = std::max<std::size_t>(1, m_detector.History() / 4);
    for (std::size_t i = 0; i < count; i += most)
        AddBlock(samples + i, std::min(most, count - i));
}

// A block long enough to be worth a thread has its second detector and the
// kurtosis run beside the first detector (they share nothing but the
// samples, so the beats and windows are the same either way), which keeps
// a day-long recording's analysis within its time.
void SignalQuality::AddBlock(const int* samples, std::size_t count)
{
    auto second = [this, samples, count] {
        m_lengthTransform.Add(samples, count, &m_secondFound);
        m_kurtosis.Add(samples, count);
    };
    std::future<void> beside;
    if (count >= kBlockOnTwoThreads)
        beside = std::async(std::launch::async, second);
    else
        second();
    m_refiner.Add(samples, count);
    m_detector.Add(samples, count, &m_found);
    TakeFound(m_found, &m_detected);
    TakeRefined(false);
    Keep(samples, count);
    CountClipped(samples, count);
    if (beside.valid())
        beside.get();
    TakeFound(m_secondFound, &m_lengthTransformBeats);
    m_count += count;
    // A window is final once the next is sure not to be a short end that
    // joins it, and both detectors are settled past it.
    const std::size_t settled = std::min(m_detector.Settled(), m_lengthTransform.Settled());
    for (;;) {
        const std::size_t to = (m_windows.size() + 1) * m_window;
        if (m_count < to + m_window / 2 || settled < to + m_tolerance)
            break;
        Judge(to);
    }
}

void SignalQuality::Finish()
{
    m_detector.Finish(&m_found);
    TakeFound(m_found, &m_detected);
    TakeRefined(true);
    m_lengthTransform.Finish(&m_secondFound);
    TakeFound(m_secondFound, &m_lengthTransformBeats);
    while (m_windows.empty() ? m_count > 0 : m_windows.back().to < m_origin + m_count) {
        const std::size_t to = (m_windows.size() + 1) * m_window;
        Judge(m_count < to + m_window / 2 ? m_count : to);
    }
}

void SignalQuality::TakeFound(std::vector<std::size_t>& found, std::vector<std::size_t>* beats) const
{
    for (std::size_t beat : found)
        beats->push_back(m_origin + beat);
    found.clear();
}

void SignalQuality::TakeRefined(bool all)
{
    for (std::size_t k = m_times.size(); k < m_detected.size(); ++k) {
        const std::size_t at = m_detected[k] - m_origin;
        if (!all && !m_refiner.Ready(at))
            break;
        const double time = m_refiner.Refine(at);
        m_times.push_back(static_cast<double>(m_origin) + time);
        m_beats.push_back(m_origin + static_cast<std::size_t>(std::lround(time)));
    }
}

void SignalQuality::Keep(const int* samples, std::size_t count)
{
    for (std::size_t i = count - std::min(count, m_recent.Capacity()); i < count; ++i)
        m_recent[m_count + i] = {samples[i], false};
}

// A sample may be told clipped seconds after it came (a flat top once it is
// held again).
void SignalQuality::CountClipped(const int* samples, std::size_t count)
{
    const std::size_t end = m_count + count;
    m_railRuns.Add(samples, count, [this, end](std::size_t i) {
        const std::size_t k = i / m_window;
        if (k >= m_clipped.size())
            m_clipped.resize(k + 1, 0);
        ++m_clipped[k];
        if (i + m_recent.Capacity() >= end)
            m_recent[i].clipped = true;
    });
}

namespace {

// The median interval between beats, in samples; 0 with fewer than two.
std::size_t MedianInterval(std::vector<std::size_t>::const_iterator first,
                           std::vector<std::size_t>::const_iterator last)
{
    if (last - first < 2)
        return 0;
    std::vector<std::size_t> intervals;
    for (auto b = first + 1; b != last; ++b)
        intervals.push_back(*b - *(b - 1));
    const auto middle = intervals.begin() + static_cast<std::ptrdiff_t>(intervals.size() / 2);
    std::nth_element(intervals.begin(), middle, intervals.end());
    return *middle;
}

// The mean over the beats of each one's correlation with the beat most like
// it; 1 when fewer than three beats lie whole in the window. Orphanidou et al. compare each
// beat with the window's average; the beat most like it lets a rhythm of
// two kinds of beat (bigeminy) stand, while noise taken for beats has no
// beat like it.
double BeatsAlike(std::vector<std::size_t>::const_iterator first, std::vector<std::size_t>::const_iterator last,
                  const BeatShapes& shapes)
{
    if (last - first < 3)
        return 1.0;
    const std::vector<BeatSegment> beats = shapes.Of(first, last);
    if (beats.size() < 3)
        return 1.0;
    // Each beat's likeness: its correlation with the beat most like it.
    std::vector<double> best(beats.size(), -1.0);
    for (std::size_t i = 0; i < beats.size(); ++i)
        for (std::size_t j = i + 1; j < beats.size(); ++j) {
            const double correlation = Correlation(beats[i], beats[j]);
            best[i] = std::max(best[i], correlation);
            best[j] = std::max(best[j], correlation);
        }
    return std::accumulate(best.begin(), best.end(), 0.0) / static_cast<double>(beats.size());
}

} // namespace

// `to` counts from the origin.
void SignalQuality::Judge(std::size_t to)
{
    const std::size_t from = m_windows.empty() ? m_origin : m_windows.back().to;
    QualityWindow window = Assessed(from, m_origin + to, m_kurtosis, m_origin);
    for (std::size_t k = (window.from - m_origin) / m_window; k < m_clipped.size() && k * m_window < to; ++k)
        window.clipped += m_clipped[k];
    m_windows.push_back(window);
}

QualityWindow SignalQuality::Assessed(std::size_t from, std::size_t to, KurtosisIndex& kurtosis,
                                      std::size_t kurtosisFrom) const
{
    QualityWindow window;
    window.from = from;
    window.to = to;
    const BeatMatch match = MatchBeats(m_beats, m_lengthTransformBeats, window.from, window.to, m_tolerance);
    window.agreement = match.Agreement();
    const auto first = std::lower_bound(m_beats.begin(), m_beats.end(), window.from);
    const auto last = std::lower_bound(first, m_beats.end(), window.to);
    const auto secondFirst = std::lower_bound(m_lengthTransformBeats.begin(), m_lengthTransformBeats.end(), window.from);
    const auto secondLast = std::lower_bound(secondFirst, m_lengthTransformBeats.end(), window.to);
    window.found = static_cast<std::size_t>((last - first) + (secondLast - secondFirst));
    const std::size_t interval = MedianInterval(first, last);
    window.bpm = interval == 0 ? 0.0 : 60.0 * m_rate / static_cast<double>(interval);
    // The beats either detector found: a wave one of them hardly finds
    // beats in must not pass for want of them.
    std::vector<std::size_t> either(first, last);
    either.insert(either.end(), secondFirst, secondLast);
    window.qrsShaped = kurtosis.QrsShapedShare(either.begin(), either.end(), kurtosisFrom,
                                               interval != 0 ? interval : MedianInterval(secondFirst, secondLast));
    std::vector<double> left;
    std::size_t leftFrom = 0;
    window.peaks = kurtosis.Of(window.from - kurtosisFrom, window.to - kurtosisFrom, &left, &leftFrom);
    // Each beat from half the median interval before its R peak to half
    // after, or 250 ms when that is shorter: the QRS and the waves beside
    // it; a longer stretch would reach into the next beats, which come at
    // varying intervals.
    const BeatShapes shapes(left, kurtosisFrom + leftFrom, kurtosis.Block(),
                            std::min(interval / 2, m_beatReach) / kurtosis.Block());
    window.alike = BeatsAlike(first, last, shapes);
    if (window.agreement < kGoodAgreement)
        window.blame = BlameOf(match, shapes, m_markReach);
    return window;
}

std::size_t SignalQuality::SettledEnd() const
{
    const std::size_t settled = std::min(m_detector.Settled(), m_lengthTransform.Settled());
    std::size_t end = settled > m_tolerance ? settled - m_tolerance : 0;
    const std::size_t reach = Samples(kKurtosisReachSeconds, m_rate);
    end = std::min(end, m_count > reach ? m_count - reach : 0);
    if (m_times.size() < m_detected.size())
        end = std::min(end, m_detected[m_times.size()] - m_origin);
    return end;
}

// Its own kurtosis index over the samples kept: the same samples give the
// same values as the recording's, block for block.
std::optional<QualityWindow> SignalQuality::Latest() const
{
    const std::size_t to = SettledEnd();
    const std::size_t lead = Samples(kLiveLeadSeconds, m_rate);
    const std::size_t kept = m_count - std::min(m_count, m_recent.Capacity());
    const std::size_t from = std::max(to > m_window ? to - m_window : 0, kept > 0 ? kept + lead : 0);
    if (to < from + m_window / 2)
        return std::nullopt;
    KurtosisIndex kurtosis(m_rate);
    const std::size_t start = from > lead ? (from - lead) / kurtosis.Block() * kurtosis.Block() : 0;
    std::vector<int> samples;
    for (std::size_t i = start; i < m_count; ++i)
        samples.push_back(m_recent[i].value);
    kurtosis.Add(samples.data(), samples.size());
    QualityWindow window = Assessed(m_origin + from, m_origin + to, kurtosis, m_origin + start);
    for (std::size_t i = from; i < to; ++i)
        window.clipped += m_recent[i].clipped ? 1 : 0;
    return window;
}

const QualityWindow* SignalQuality::WindowOf(std::size_t sample) const
{
    if (sample < m_origin)
        return nullptr;
    const std::size_t k = std::min((sample - m_origin) / m_window, m_windows.empty() ? 0 : m_windows.size() - 1);
    if (k >= m_windows.size() || sample >= m_windows[k].to)
        return nullptr;
    return &m_windows[k];
}

std::size_t SignalQuality::GoodWindows() const
{
    return static_cast<std::size_t>(
        std::count_if(m_windows.begin(), m_windows.end(), [](const QualityWindow& w) { return w.Good(); }));
}

BeatRuns SignalQuality::GoodRuns(const std::vector<std::size_t>& beats) const
{
    return GoodRuns(std::vector<double>(beats.begin(), beats.end()));
}

BeatRuns SignalQuality::GoodRuns(const std::vector<double>& times) const
{
    BeatRuns runs;
    bool inRun = false;
    std::size_t beat = 0;
    for (const QualityWindow& window : m_windows) {
        if (!window.Good()) {
            inRun = false;
            continue;
        }
        if (!inRun)
            runs.emplace_back();
        inRun = true;
        for (; beat < times.size() && times[beat] < static_cast<double>(window.to); ++beat)
            if (times[beat] >= static_cast<double>(window.from))
                runs.back().push_back(times[beat]);
    }
    return runs;
}
