#include "SignalQuality.h"


#include <algorithm>
#include <cmath>
#include <numeric>

double BeatAgreement(const std::vector<std::size_t>& first, const std::vector<std::size_t>& second,
                     std::size_t from, std::size_t to, std::size_t tolerance)
{
    const std::size_t low = from > tolerance ? from - tolerance : 0;
    auto a = std::lower_bound(first.begin(), first.end(), low);
    auto b = std::lower_bound(second.begin(), second.end(), low);
    auto inWindow = [&](std::size_t beat) { return beat >= from && beat < to; };
    std::size_t matched = 0, all = 0;
    while ((a != first.end() && *a < to + tolerance) || (b != second.end() && *b < to + tolerance)) {
        const bool haveA = a != first.end() && *a < to + tolerance;
        const bool haveB = b != second.end() && *b < to + tolerance;
        if (haveA && haveB && (*a > *b ? *a - *b : *b - *a) <= tolerance) {
            matched += inWindow(*a) ? 1 : 0;
            all += inWindow(*a) ? 1 : 0;
            ++a;
            ++b;
        } else if (haveA && (!haveB || *a < *b)) {
            all += inWindow(*a) ? 1 : 0;
            ++a;
        } else {
            all += inWindow(*b) ? 1 : 0;
            ++b;
        }
    }
    return all == 0 ? 0.0 : static_cast<double>(matched) / static_cast<double>(all);
}

SignalQuality::SignalQuality(double rate, std::size_t origin)
    : m_rate(rate), m_window(static_cast<std::size_t>(std::lround(kWindowSeconds * rate))),
      m_tolerance(static_cast<std::size_t>(std::lround(kBeatMatchSeconds * rate))), m_origin(origin), m_detector(rate),
      m_lengthTransform(rate), m_kurtosis(rate), m_refiner(rate, m_detector.History()),
      m_beatReach(static_cast<std::size_t>(std::lround(kBeatReachSeconds * rate)))
{
}

Verdict QualityWindow::Judged() const
{
    if (clipped > 0)
        return Verdict::Clipped;
    if (found == 0 || peaks.spread < kLeastSpread)
        return Verdict::NoQrs;
    if (peaks.kurtosis < EcgKurtosisAt(bpm))
        return Verdict::NotEcgLike;
    if (bpm < kLowestBpm || bpm > kHighestBpm)
        return Verdict::RateOutOfRange;
    if (alike < kLeastBeatCorrelation)
        return Verdict::Unalike;
    return agreement >= kGoodAgreement ? Verdict::Good : Verdict::Disagree;
}

// In blocks that leave the refiner's samples of the beats the detector
// finds late (a search-back) still there.
void SignalQuality::Add(const int* samples, std::size_t count)
{
    const std::size_t most = std::max<std::size_t>(1, m_detector.History() / 4);
    for (std::size_t i = 0; i < count; i += most)
        AddBlock(samples + i, std::min(most, count - i));
}

void SignalQuality::AddBlock(const int* samples, std::size_t count)
{
    m_refiner.Add(samples, count);
    m_detector.Add(samples, count, &m_found);
    TakeFound(m_found, &m_detected);
    TakeRefined(false);
    m_lengthTransform.Add(samples, count, &m_found);
    TakeFound(m_found, &m_lengthTransformBeats);
    CountClipped(samples, count);
    m_kurtosis.Add(samples, count);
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
    m_lengthTransform.Finish(&m_found);
    TakeFound(m_found, &m_lengthTransformBeats);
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

void SignalQuality::CountClipped(const int* samples, std::size_t count)
{
    m_railRuns.Add(samples, count, [this](std::size_t i) {
        const std::size_t k = i / m_window;
        if (k >= m_clipped.size())
            m_clipped.resize(k + 1, 0);
        ++m_clipped[k];
    });
}

namespace {

// A stretch less its mean, scaled to a length of one, so that the
// correlation of two is their dot product; all zeros when it is flat.
std::vector<double> Normalised(std::vector<double> values)
{
    double mean = 0.0;
    for (double v : values)
        mean += v / static_cast<double>(values.size());
    double squares = 0.0;
    for (double& v : values) {
        v -= mean;
        squares += v * v;
    }
    const double scale = squares > 0.0 ? 1.0 / std::sqrt(squares) : 0.0;
    for (double& v : values)
        v *= scale;
    return values;
}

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

} // namespace

// The mean over the beats of each one's correlation with the beat most like
// it, each from half the median `interval` before its R peak to half after,
// or 250 ms when that is shorter (the QRS and the waves beside it; a longer
// stretch would reach into the next beats, which come at varying
// intervals). They are compared on what the kurtosis index leaves of the
// window (without its baseline and hum, a value each 1/120 s); 1 when
// fewer than three beats lie whole in it. Orphanidou et al. compare each
// beat with the window's average; the beat most like it lets a rhythm of
// two kinds of beat (bigeminy) stand, while noise taken for beats has no
// beat like it.
double SignalQuality::BeatsAlike(std::vector<std::size_t>::const_iterator first,
                                 std::vector<std::size_t>::const_iterator last, std::size_t interval,
                                 const std::vector<double>& left, std::size_t leftFrom) const
{
    if (last - first < 3)
        return 1.0;
    const std::size_t block = m_kurtosis.Block();
    const std::size_t half = std::min(interval / 2, m_beatReach) / block;
    std::vector<std::vector<double>> beats;
    for (auto b = first; b != last; ++b) {
        const std::size_t at = *b - m_origin;
        if (half == 0 || at < leftFrom + half * block)
            continue;
        const std::size_t k = (at - leftFrom) / block;
        if (k + half >= left.size())
            continue;
        beats.push_back(Normalised(std::vector<double>(left.begin() + static_cast<std::ptrdiff_t>(k - half),
                                                       left.begin() + static_cast<std::ptrdiff_t>(k + half + 1))));
    }
    if (beats.size() < 3)
        return 1.0;
    // Each beat's likeness: its correlation with the beat most like it.
    std::vector<double> best(beats.size(), -1.0);
    for (std::size_t i = 0; i < beats.size(); ++i)
        for (std::size_t j = i + 1; j < beats.size(); ++j) {
            const double correlation =
                std::inner_product(beats[i].begin(), beats[i].end(), beats[j].begin(), 0.0);
            best[i] = std::max(best[i], correlation);
            best[j] = std::max(best[j], correlation);
        }
    return std::accumulate(best.begin(), best.end(), 0.0) / static_cast<double>(beats.size());
}

// `to` counts from the origin.
void SignalQuality::Judge(std::size_t to)
{
    QualityWindow window;
    window.from = m_windows.empty() ? m_origin : m_windows.back().to;
    window.to = m_origin + to;
    window.agreement = BeatAgreement(m_beats, m_lengthTransformBeats, window.from, window.to, m_tolerance);
    const auto first = std::lower_bound(m_beats.begin(), m_beats.end(), window.from);
    const auto last = std::lower_bound(first, m_beats.end(), window.to);
    const auto secondFirst = std::lower_bound(m_lengthTransformBeats.begin(), m_lengthTransformBeats.end(), window.from);
    window.found = static_cast<std::size_t>((last - first) +
                                            (std::lower_bound(secondFirst, m_lengthTransformBeats.end(), window.to) -
                                             secondFirst));
    const std::size_t interval = MedianInterval(first, last);
    window.bpm = interval == 0 ? 0.0 : 60.0 * m_rate / static_cast<double>(interval);
    std::vector<double> left;
    std::size_t leftFrom = 0;
    window.peaks = m_kurtosis.Of(window.from - m_origin, to, &left, &leftFrom);
    window.alike = BeatsAlike(first, last, interval, left, leftFrom);
    for (std::size_t k = (window.from - m_origin) / m_window; k < m_clipped.size() && k * m_window < to; ++k)
        window.clipped += m_clipped[k];
    m_windows.push_back(window);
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
