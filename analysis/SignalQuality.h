// How far a recording's beats can be trusted, judged in windows of 10 s.
// Four indices of different kinds must all vouch for a window:
// - the beat agreement index bSQI of Li, Mark and Clifford (2008): two QRS
//   detectors of different principle (Pan-Tompkins and the length
//   transform) run over the same samples, and a window's agreement is the
//   share of the beats either found on which both agree within 150 ms.
//   Noise fools the two in different ways, so a window below 0.8 is poor;
// - their beats shaped as QRS complexes are, and the kurtosis index kSQI
//   (KurtosisIndex.h): the edges of a square wave, a sawtooth or a sine
//   fool both detectors alike, but they are steps or slow waves;
// - a rate a heart can beat at, 30 to 240 a minute;
// - the beats alike, after the template matching of Orphanidou et al.
//   (2015): each beat, from half the median interval before its R peak to
//   half after (250 ms at most here), correlated with the beat of the
//   window most like it (theirs: with the window's average beat), 0.66 or
//   more on average. Noise that both detectors take for beats (loud muscle
//   noise) is not alike from beat to beat.
// A poor window's beats are not counted in the heart rate.
#ifndef ANALYSIS_SIGNALQUALITY_H
#define ANALYSIS_SIGNALQUALITY_H

#include "BeatDetector.h"
#include "BeatMatch.h"
#include "BeatRuns.h"
#include "ClippedSamples.h"
#include "KurtosisIndex.h"
#include "LengthTransformDetector.h"
#include "PeakRefiner.h"
#include "SignalHistory.h"

#include <cstddef>
#include <optional>
#include <vector>

constexpr double kWindowSeconds = 10.0;
// Blocks of this many samples or more have the two detectors run side by
// side.
constexpr std::size_t kBlockOnTwoThreads = 4096;
// Two detectors' beats this close are the same beat.
constexpr double kBeatMatchSeconds = 0.150;
constexpr double kGoodAgreement = 0.8;
constexpr double kLowestBpm = 30.0, kHighestBpm = 240.0;
constexpr double kBeatReachSeconds = 0.25;
// What is left without the baseline must spread over an ADC count at
// least (its standard deviation half a count), or there is no QRS: the
// signal is flat but for its steps and its slow bends.
constexpr double kLeastSpread = 0.5;
// At least half a window's beats must have a QRS's shape (KurtosisIndex.h).
constexpr double kLeastQrsShaped = 0.5;

// What a window is judged, the first reason that holds in this order. A
// window with clipped samples (ClippedSamples.h: a saturated front end) is not good
// whatever else: its beats' shapes, and so their times, are cut off.
// Where the detectors disagree and the beats show the second one wrong
// (BeatMatch.h), the window is good: the beats reported are vouched for;
// where they show the reported one wrong, it is poor for that.
enum class Verdict { Good, Clipped, NoQrs, NotEcgLike, RateOutOfRange, Unalike, ReportedDetectorWrong, Disagree };

struct QualityWindow {
    std::size_t from = 0, to = 0; // its samples: [from, to)
    std::size_t found = 0;        // the beats either detector found in it
    double agreement = 0.0;       // 0 when neither detector found a beat
    std::size_t clipped = 0;      // its samples at 0 or full scale
    Peakedness peaks;
    double bpm = 0.0; // from its median interval; 0 with fewer than two beats
    double alike = 1.0; // its beats' mean correlation with the one most like each
    double qrsShaped = 1.0; // the share of its beats with a QRS's shape; 1 with none
    Blame blame = Blame::Unclear; // where the detectors disagree: which one the beats show wrong
    Verdict Judged() const;
    bool Good() const { return Judged() == Verdict::Good; }
    // Good though the second detector disagrees.
    bool Vouched() const { return Good() && agreement < kGoodAgreement; }
};

// The samples a block at a time: both detectors, and each window judged
// once its beats are settled. A stretch of less than 5 s left at the end
// joins the window before it. The samples may be a stretch of a recording
// that begins at sample `origin`: the beats and the windows are then given
// by their index in the recording, and the windows start at the stretch.
//
// A window is judged some 15 s after its start, for it must wait to know
// the next is no short end. A live view cannot wait that long, so Latest()
// judges, each time it is asked, the last 10 s that both detectors are
// settled on (about a second behind the last sample) as a window is judged,
// over the same samples and beats. That judgement is provisional: it is
// kept nowhere, and the windows, their verdicts and the figures of the
// whole recording do not depend on it.
class SignalQuality {
public:
    explicit SignalQuality(double rate, std::size_t origin = 0);

    void Add(const int* samples, std::size_t count);
    void Finish();

    // The Pan-Tompkins beats, the ones the analysis reports, so far, each at
    // its R peak (its refined time's sample).
    const std::vector<std::size_t>& Beats() const { return m_beats; }
    const std::vector<std::size_t>& LengthTransformBeats() const { return m_lengthTransformBeats; }
    // Their refined times, in samples (between samples).
    const std::vector<double>& Times() const { return m_times; }
    // The windows judged so far, in order.
    const std::vector<QualityWindow>& Windows() const { return m_windows; }
    // The judged window a sample lies in; null while it is not judged.
    const QualityWindow* WindowOf(std::size_t sample) const;
    std::size_t GoodWindows() const;
    // The beats in good windows, in runs that a poor window breaks: the
    // detected ones at their refined times, or any others (a reference's)
    // in the same windows.
    BeatRuns GoodRuns() const { return GoodRuns(m_times); }
    BeatRuns GoodRuns(const std::vector<std::size_t>& beats) const;
    BeatRuns GoodRuns(const std::vector<double>& times) const;
    // The last 10 s that both detectors are settled on, judged now (from the
    // start, 5 s are enough, as for a recording's short end); none while
    // there are fewer.
    std::optional<QualityWindow> Latest() const;

private:
    void AddBlock(const int* samples, std::size_t count);
    void Judge(std::size_t to);
    // The window [from, to) of the recording judged on the beats so far,
    // but for its clipped samples; `kurtosis` holds the samples from
    // `kurtosisFrom` of the recording on.
    QualityWindow Assessed(std::size_t from, std::size_t to, KurtosisIndex& kurtosis, std::size_t kurtosisFrom) const;
    // Where Latest()'s stretch ends, counted from the origin: before any
    // beat either detector may still find, or the refiner still place, and
    // with the samples the kurtosis index needs past it.
    std::size_t SettledEnd() const;
    // The samples kept for Latest(), none of them clipped yet.
    void Keep(const int* samples, std::size_t count);
    void CountClipped(const int* samples, std::size_t count);
    // The detectors' beats since the last call, by their index in the
    // recording.
    void TakeFound(std::vector<std::size_t>& found, std::vector<std::size_t>* beats) const;
    // The R peaks of the detected beats whose samples are in, or of all.
    void TakeRefined(bool all);

    double m_rate;
    std::size_t m_window, m_tolerance, m_origin;
    BeatDetector m_detector;
    LengthTransformDetector m_lengthTransform;
    KurtosisIndex m_kurtosis;
    PeakRefiner m_refiner;
    std::size_t m_beatReach; // samples either side of a beat it is compared over, at most
    std::size_t m_markReach; // samples apart the two detectors may mark one QRS
    std::vector<std::size_t> m_detected; // where the detector placed them
    std::vector<std::size_t> m_beats, m_lengthTransformBeats;
    std::vector<std::size_t> m_found, m_secondFound; // each detector's beats of the last block
    std::vector<double> m_times; // the beats' refined times
    std::vector<QualityWindow> m_windows;
    ClippedSamples m_railRuns;
    std::vector<std::size_t> m_clipped; // clipped samples in each 10 s from the origin
    struct KeptSample {
        int value = 0;
        bool clipped = false;
    };
    RingHistory<KeptSample> m_recent; // the samples Latest() judges, and those before that it needs
    std::size_t m_count = 0;
};

#endif // ANALYSIS_SIGNALQUALITY_H
