// How far a recording's beats can be trusted, judged in windows of 10 s by
// the beat agreement index bSQI of Li, Mark and Clifford (2008): two QRS
// detectors of different principle (Pan-Tompkins and the length transform)
// run over the same samples, and a window's agreement is the share of the
// beats either found on which both agree within 150 ms. Noise fools the two
// in different ways, so a window below 0.8 is poor and its beats are not
// counted in the heart rate.
#ifndef ANALYSIS_SIGNALQUALITY_H
#define ANALYSIS_SIGNALQUALITY_H

#include "BeatDetector.h"
#include "BeatRuns.h"
#include "LengthTransformDetector.h"

#include <cstddef>
#include <vector>

constexpr double kWindowSeconds = 10.0;
constexpr double kGoodAgreement = 0.8;

struct QualityWindow {
    std::size_t from = 0, to = 0; // its samples: [from, to)
    double agreement = 0.0;       // 0 when neither detector found a beat
    bool Good() const { return agreement >= kGoodAgreement; }
};

// Agreement in one window: the beats of the two lists one-to-one matched
// within `tolerance` samples; those in the window are counted once.
double BeatAgreement(const std::vector<std::size_t>& first, const std::vector<std::size_t>& second,
                     std::size_t from, std::size_t to, std::size_t tolerance);

// The samples a block at a time: both detectors, and each window judged
// once its beats are settled. A stretch of less than 5 s left at the end
// joins the window before it.
class SignalQuality {
public:
    explicit SignalQuality(double rate);

    void Add(const int* samples, std::size_t count);
    void Finish();

    // The Pan-Tompkins beats, the ones the analysis reports, so far.
    const std::vector<std::size_t>& Beats() const { return m_beats; }
    const std::vector<std::size_t>& LengthTransformBeats() const { return m_secondBeats; }
    // The windows judged so far, in order.
    const std::vector<QualityWindow>& Windows() const { return m_windows; }
    // The judged window a sample lies in; null while it is not judged.
    const QualityWindow* WindowOf(std::size_t sample) const;
    std::size_t GoodWindows() const;
    // The beats in good windows, in runs that a poor window breaks: the
    // detected ones, or any others (a reference's) in the same windows.
    BeatRuns GoodRuns() const { return GoodRuns(m_beats); }
    BeatRuns GoodRuns(const std::vector<std::size_t>& beats) const;

private:
    void Judge(std::size_t to);

    std::size_t m_window, m_tolerance;
    BeatDetector m_detector;
    LengthTransformDetector m_second;
    std::vector<std::size_t> m_beats, m_secondBeats;
    std::vector<QualityWindow> m_windows;
    std::size_t m_count = 0;
};

#endif // ANALYSIS_SIGNALQUALITY_H
