// pennant-analyze: what one recording holds, as name: value lines; with
// --beats, the detected heartbeats as CSV.
#include "BoardLink.h"
#include "EdfWriter.h"
#include "FigureLines.h"
#include "ReportFile.h"
#include "HeartRateVariability.h"
#include "LocalTime.h"
#include "NumberOption.h"
#include "PcmFile.h"
#include "PcmSample.h"
#include "HeartRate.h"
#include "Levels.h"
#include "Spectrum.h"
#include "RecordingPicture.h"
#include "RecordingReport.h"
#include "SignalHistory.h"
#include "SignalQuality.h"
#include "Summary.h"
#include "ToolHost.h"
#include "WholeFile.h"

#include <algorithm>
#include <chrono>
#include <csignal>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <getopt.h>
#include <memory>
#include <system_error>
#include <string>
#include <vector>

namespace {

// The live line's peak-to-peak is of this many last seconds, and so is the
// live picture unless --window says otherwise.
constexpr double kLiveSeconds = 10;
// A live line, and the live picture drawn anew, every so many seconds.
constexpr int kLiveEverySeconds = 2;
// A picture's pixels: one redrawn with each live line must take well under
// that.
constexpr double kMostPixels = 40e6, kMostLivePixels = 4e6;
// The samples --follow keeps for its live line and picture.
constexpr double kMostLiveSamples = 10e6;

void Usage(FILE* out)
{
    std::fprintf(out, "Usage: pennant-analyze [--rate HZ] [--vref V] [--beats CSV] [--png PNG] [--size WxH]\n"
               "         [--edf EDF] [--report PDF [--strip S]] [--start TIME] [--gain G]\n"
               "         [--from S] [--to S] FILE\n"
               "  or:  pennant-analyze --follow [--png PNG [--window S]] [options] FILE\n"
               "Tells what a wxPennant recording (raw S16_LE, each value %s)\n"
               "holds: its samples and duration, its levels in ADC counts and volts, its\n"
               "frequency (the fundamental, by YIN) and its spectrum's highest peak, and\n"
               "for a signal with heartbeats their number, the heart rate (Pan-Tompkins\n"
               "QRS detection) and its variability (SDNN, RMSSD, pNN50), from the %g s\n"
               "windows where a second detector (the length transform) agrees.\n"
               "\n"
               "  --rate HZ     samples a second (default %g, the board's at %d baud)\n"
               "  --vref V      the 10-bit ADC's reference voltage (default %g)\n"
               "  --min-freq F  the lowest frequency looked for, in Hz (default 0.5)\n"
               "  --beats CSV   write the beats as index,seconds,bpm,quality (the agreement\n"
               "                of two detectors in the beat's %g s window, 0 to 1)\n"
               "  --png PNG     draw the recording, its beats marked and windows of poor signal\n"
               "                shaded, for a report\n"
               "  --edf EDF     write the recording as EDF+ (an ECG signal, its beats and poor\n"
               "                windows as annotations), for EDFbrowser, MNE or biosig: in\n"
               "                volts at the ADC's input, or with --gain in mV at the electrodes\n"
               "  --report PDF  write a one-page report (A4): the figures, a %g s strip on ECG\n"
               "                paper, the heart rate over the recording and, when it is given,\n"
               "                the variability's RR histogram and Poincare plot\n"
               "  --strip S     the report's strip from S seconds (default the first good\n"
               "                window)\n"
               "  --gain G      the front end's voltage gain, for the EDF+ file's and the\n"
               "                report's millivolts\n"
               "  --start TIME  the EDF+ file's and the report's start, local time as\n"
               "                YYYY-MM-DDTHH:MM:SS (default the recording's last change less\n"
               "                its duration)\n"
               "  --from S      every figure, the beats, the picture, the EDF+ file and the\n"
               "                report are of the stretch from S seconds (default the start)\n"
               "  --to S        to S seconds (default the end)\n"
               "  --size WxH    the picture's size in pixels (default %dx%d; at most %.0f\n"
               "                million pixels, %.0f million with --follow)\n"
               "  --follow      follow a recording while the program writes it, or a named\n"
               "                pipe it records into: every %d s a line with the time, the\n"
               "                heart rate of the last %zu beats and the peak-to-peak of\n"
               "                the last %g s; the usual figures at Ctrl-C, SIGTERM or the\n"
               "                end of the pipe. A recording started anew under its name\n"
               "                ends with its figures, and the new one (and the beats CSV)\n"
               "                is followed from its start\n"
               "  --window S    with --follow --png: the picture shows the last S seconds,\n"
               "                drawn anew on each line (default %g)\n",
               kPcmValueText, kWindowSeconds, kBoardSampleRate, kLinkBaud, kDefaultAdcReference, kWindowSeconds,
               kStripSeconds,
               PictureSettings{}.width, PictureSettings{}.height, kMostPixels / 1e6, kMostLivePixels / 1e6,
               kLiveEverySeconds, kRateWindowBeats, kLiveSeconds, kLiveSeconds);
}

// Whether a progress line stands unfinished on standard error.
bool g_progressShown = false;

// A line of its own on standard error: a progress line is cleared first.
void Say(const std::string& what)
{
    if (g_progressShown)
        std::fputs("\r\033[K", stderr);
    g_progressShown = false;
    std::fprintf(stderr, "pennant-analyze: %s\n", what.c_str());
}

bool Fail(const std::string& why)
{
    Say(why);
    return false;
}

std::string CannotWrite(const std::string& path)
{
    return "cannot write " + path + ": " + std::strerror(errno != 0 ? errno : EIO);
}

bool NumberIn(const NumberOption& option, const char* text, double* value)
{
    return option.Read(text, value) || Fail(option.Refusal(text));
}

bool Seconds(const char* name, const char* text, double* value)
{
    if (!NumberOption{name, 0, 1e9}.Read(text, value))
        return Fail(std::string(name) + " takes seconds from the start, not \"" + text + "\"");
    return true;
}

bool Size(const char* text, int* width, int* height)
{
    char unit = 0;
    if (std::sscanf(text, "%dx%d%c", width, height, &unit) != 2 || *width < 200 ||
        *height < 100 || *width > 20000 || *height > 20000)
        return Fail(std::string("--size takes WxH, from 200x100 to 20000x20000, not \"") + text +
                    "\"");
    return true;
}

bool StartTime(const char* text, double* start)
{
    const LocalTimeReading reading = ReadLocalTime(text);
    if (!reading.ok)
        return Fail(std::string("--start takes a local time, not \"") + text + "\": " + reading.error);
    if (!reading.note.empty())
        Say("--start: " + reading.note);
    *start = reading.seconds;
    return true;
}

struct Options {
    double rate = kBoardSampleRate;
    double vref = kDefaultAdcReference;
    double gain = 0; // the front end's; 0: not known
    double minFreq = 0.5; // Hz: the lowest frequency looked for
    std::string beats;
    std::string png;
    std::string edf;
    std::string report; // with --summary, the folder of a report a recording
    std::string summary;
    std::vector<std::string> files; // with --summary
    double strip = -1; // seconds: where the report's strip starts; -1: its first good window
    double start = -1; // seconds since 1970; -1: from the file
    double from = -1, to = -1; // seconds; -1: the recording's own ends
    int width = PictureSettings{}.width, height = PictureSettings{}.height;
    bool follow = false;
    double window = kLiveSeconds; // seconds the live picture shows
    std::string file;
};

// The samples --follow keeps: the live line's seconds, or the live
// picture's --window when that is longer.
std::size_t LiveSamples(const Options& options)
{
    const double seconds = options.png.empty() ? kLiveSeconds : std::max(kLiveSeconds, options.window);
    return static_cast<std::size_t>(seconds * options.rate) + 1;
}

std::string Figure(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// What options ask for together, checked as a whole before anything is
// made of them.
bool WithinBounds(const Options& options)
{
    const double pixels = static_cast<double>(options.width) * options.height;
    const double mostPixels = options.follow ? kMostLivePixels : kMostPixels;
    if (!options.png.empty() && pixels > mostPixels)
        return Fail("--size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                    " makes " + Figure(pixels) + " pixels; a picture has at most " + Figure(mostPixels) +
                    (options.follow ? " with --follow, which draws it anew every " + std::to_string(kLiveEverySeconds) + " s"
                                    : ""));
    if (options.minFreq * 4 > options.rate)
        return Fail("--min-freq " + Figure(options.minFreq) + " must lie below a quarter of --rate " +
                    Figure(options.rate) + ": a period takes more than a few samples");
    if (options.follow && LiveSamples(options) > kMostLiveSamples + 1)
        return Fail("--window " + Figure(options.window) + " and --rate " + Figure(options.rate) +
                    " keep " + Figure(std::max(kLiveSeconds, options.window) * options.rate) +
                    " samples for the live picture; at most " + Figure(kMostLiveSamples));
    return true;
}

enum OptionKey {
    kRate = 1,
    kVref,
    kMinFreq,
    kGain,
    kBeats,
    kPng,
    kEdf,
    kReport,
    kStrip,
    kSummary,
    kStart,
    kFrom,
    kTo,
    kSize,
    kWindow,
    kFollow
};

const option kLongOptions[] = {
    {"rate", required_argument, nullptr, kRate},   {"vref", required_argument, nullptr, kVref},
    {"min-freq", required_argument, nullptr, kMinFreq}, {"gain", required_argument, nullptr, kGain},
    {"beats", required_argument, nullptr, kBeats}, {"png", required_argument, nullptr, kPng},
    {"edf", required_argument, nullptr, kEdf},     {"start", required_argument, nullptr, kStart},
    {"from", required_argument, nullptr, kFrom},   {"to", required_argument, nullptr, kTo},
    {"size", required_argument, nullptr, kSize},   {"window", required_argument, nullptr, kWindow},
    {"report", required_argument, nullptr, kReport}, {"strip", required_argument, nullptr, kStrip},
    {"summary", required_argument, nullptr, kSummary},
    {"follow", no_argument, nullptr, kFollow},     {nullptr, 0, nullptr, 0},
};

// One option's value into the options; false, told, when it is none.
bool TakeOption(int key, const char* value, Options* options)
{
    switch (key) {
    case kRate:
        return NumberIn({"--rate", 1, 1e6}, value, &options->rate);
    case kVref:
        return NumberIn({"--vref", 0.001, 1000}, value, &options->vref);
    case kMinFreq:
        return NumberIn({"--min-freq", 0.01, 1e5}, value, &options->minFreq);
    case kGain:
        return NumberIn({"--gain", 1, 1e6}, value, &options->gain);
    case kStart:
        return StartTime(value, &options->start);
    case kFrom:
        return Seconds("--from", value, &options->from);
    case kTo:
        return Seconds("--to", value, &options->to);
    case kSize:
        return Size(value, &options->width, &options->height);
    case kWindow:
        return NumberIn({"--window", 1, 3600}, value, &options->window);
    case kBeats:
        options->beats = value;
        return true;
    case kPng:
        options->png = value;
        return true;
    case kEdf:
        options->edf = value;
        return true;
    case kReport:
        options->report = value;
        return true;
    case kStrip:
        return Seconds("--strip", value, &options->strip);
    case kSummary:
        options->summary = value;
        return true;
    case kFollow:
        options->follow = true;
        return true;
    }
    return false;
}

// What the options ask for together.
bool OptionsGoTogether(const Options& options)
{
    if (!options.edf.empty() && std::fabs(options.rate - std::round(options.rate)) > 1e-9)
        return Fail("--edf takes a whole number of samples a second as --rate");
    if (options.follow && !options.edf.empty())
        return Fail("--edf does not go with --follow: write it from the finished recording");
    if (options.follow && !options.report.empty())
        return Fail("--report does not go with --follow: write it from the finished recording");
    if (!options.summary.empty() && (options.follow || !options.beats.empty() || !options.png.empty() ||
                                     !options.edf.empty()))
        return Fail("--summary takes the figures of each recording, and --report FOLDER for a report of "
                    "each: not --follow, --beats, --png or --edf");
    if (options.strip >= 0 && options.report.empty())
        return Fail("--strip is where the report's strip starts: it goes with --report");
    if (options.follow && (options.from >= 0 || options.to >= 0))
        return Fail("--from and --to do not go with --follow: its picture is the last --window "
                    "seconds");
    return WithinBounds(options);
}

bool ParseOptions(int argc, char** argv, Options* options)
{
    // Its own words for what is wrong: getopt's are not printed.
    opterr = 0;
    for (int key; (key = getopt_long(argc, argv, ":", kLongOptions, nullptr)) != -1;) {
        if (key == ':')
            return Fail(std::string(argv[optind - 1]) + " takes a value");
        if (key == '?') {
            Usage(stderr);
            return false;
        }
        if (!TakeOption(key, optarg, options))
            return false;
    }
    const bool many = !options->summary.empty();
    if (many ? optind >= argc : optind != argc - 1) {
        Usage(stderr);
        return false;
    }
    options->file = argv[optind];
    options->files.assign(argv + optind, argv + argc);
    return OptionsGoTogether(*options);
}

// The beats CSV when --beats asks for one, written as the beats are found;
// without it every call does nothing. Every write is checked: a file that
// fails is told at once, with the system's reason, and given up.
class BeatsCsv {
public:
    BeatsCsv(const std::string& path, double rate) : m_path(path), m_rate(rate) {}
    ~BeatsCsv()
    {
        if (m_out != nullptr)
            std::fclose(m_out);
    }
    BeatsCsv(const BeatsCsv&) = delete;
    BeatsCsv& operator=(const BeatsCsv&) = delete;

    bool Open()
    {
        if (m_path.empty())
            return true;
        m_out = std::fopen(m_path.c_str(), "w");
        if (m_out == nullptr)
            return GiveUp();
        return Header();
    }

    // From its header again, for a followed recording started anew.
    bool StartAnew()
    {
        if (m_out == nullptr)
            return !m_failed;
        m_written = 0;
        return std::freopen(m_path.c_str(), "w", m_out) != nullptr ? Header() : GiveUp(true);
    }

    // Each beat not written yet whose window is judged, with its quality,
    // handed to the system at once (a reader of a followed recording's
    // beats sees them as they come).
    bool Write(const SignalQuality& quality)
    {
        const std::size_t before = m_written;
        const std::vector<std::size_t>& beats = quality.Beats();
        for (; m_out != nullptr && m_written < beats.size(); ++m_written) {
            const std::size_t beat = beats[m_written];
            const QualityWindow* window = quality.WindowOf(beat);
            if (window == nullptr)
                break;
            const double bpm =
                m_written > 0 ? 60.0 * m_rate / static_cast<double>(beat - beats[m_written - 1]) : 0;
            const int put = m_written > 0
                                ? std::fprintf(m_out, "%zu,%.4f,%.1f,%.2f\n", beat, beat / m_rate, bpm,
                                               window->agreement)
                                : std::fprintf(m_out, "%zu,%.4f,,%.2f\n", beat, beat / m_rate,
                                               window->agreement);
            if (put < 0)
                return GiveUp();
        }
        if (m_out != nullptr && m_written > before && std::fflush(m_out) != 0)
            return GiveUp();
        return !m_failed;
    }

    // The last beats, and the file closed; false when any write failed.
    bool Finish(const SignalQuality& quality)
    {
        if (m_out == nullptr || !Write(quality))
            return !m_failed;
        FILE* out = m_out;
        m_out = nullptr;
        errno = 0;
        return std::fclose(out) == 0 || GiveUp();
    }

private:
    bool Header()
    {
        return (std::fputs("index,seconds,bpm,quality\n", m_out) >= 0 && std::fflush(m_out) == 0) ||
               GiveUp();
    }

    // Told once, with the reason of the write that failed.
    bool GiveUp(bool closed = false)
    {
        Fail(CannotWrite(m_path));
        if (m_out != nullptr && !closed)
            std::fclose(m_out);
        m_out = nullptr;
        m_failed = true;
        return false;
    }

    std::string m_path;
    double m_rate;
    FILE* m_out = nullptr;
    std::size_t m_written = 0;
    bool m_failed = false;
};

// When the recording began: --start, else its file's last change (when its
// last sample came) less its duration, and then `estimated`.
bool StartOf(const Options& options, const std::string& file, std::size_t samples, double* start, bool* estimated,
             std::string* why)
{
    *start = options.start;
    *estimated = options.start < 0;
    if (*estimated && !tool_host::LastChange(file, start, why))
        return false;
    if (*estimated)
        *start -= samples / options.rate;
    return true;
}

// The samples every figure and output is of: the whole recording, or
// --from to --to.
struct Stretch {
    std::size_t from = 0; // the first sample
    std::size_t to = 0;   // one past the last
};

// The EDF+ copy of the stretch when --edf asks for one, its samples written
// as they come and its annotations at the end; without it every call does
// nothing.
class EdfCopy {
public:
    EdfCopy(const std::string& path, const Stretch& stretch, double rate)
        : m_path(path), m_stretch(stretch), m_rate(rate)
    {
    }

    bool Open(const Options& options, std::size_t samples)
    {
        if (m_path.empty())
            return true;
        EdfSettings settings;
        settings.rate = static_cast<int>(std::lround(options.rate));
        settings.vref = options.vref;
        settings.gain = options.gain;
        std::string why;
        if (!StartOf(options, options.file, samples, &settings.start, &settings.startEstimated, &why))
            return Fail(why);
        settings.start += m_stretch.from / m_rate;
        if (!m_writer.Open(m_path, settings, &why))
            return Fail(why);
        if (settings.startEstimated)
            Say("the EDF+ file's start is estimated, as " + options.file +
                "'s last change less its duration: --start gives the time the recording began");
        return true;
    }

    // The block's samples within the stretch; `first` is the block's first
    // sample's index in the recording.
    bool Add(std::size_t first, const std::vector<int>& block)
    {
        if (m_path.empty())
            return true;
        const std::size_t from = std::max(first, m_stretch.from);
        const std::size_t to = std::min(first + block.size(), m_stretch.to);
        std::string why;
        return from >= to || m_writer.Add(block.data() + (from - first), to - from, &why) || Fail(why);
    }

    bool Finish(const SignalQuality& quality)
    {
        if (m_path.empty())
            return true;
        std::string why;
        auto seconds = [&](std::size_t sample) {
            return static_cast<double>(sample - m_stretch.from) / m_rate;
        };
        for (std::size_t beat : quality.Beats()) {
            const QualityWindow* window = quality.WindowOf(beat);
            const char* text = window != nullptr && !window->Good() ? "beat (poor signal)" : "beat";
            if (beat >= m_stretch.from && beat < m_stretch.to && !m_writer.Annotate(seconds(beat), -1, text, &why))
                return Fail(why);
        }
        for (const QualityWindow& window : quality.Windows()) {
            const std::size_t from = std::max(window.from, m_stretch.from);
            const std::size_t to = std::min(window.to, m_stretch.to);
            if (!window.Good() && from < to &&
                !m_writer.Annotate(seconds(from), seconds(to) - seconds(from), "poor signal", &why))
                return Fail(why);
        }
        return m_writer.Close(&why) || Fail(why);
    }

private:
    std::string m_path;
    Stretch m_stretch;
    double m_rate;
    EdfWriter m_writer;
};

// A progress line on standard error, for work that takes more than a
// moment, when standard error is a terminal (never in a script's output):
// from the start for a recording of some hours, which takes that long even
// on a fast machine, else once half a second has gone.
class Progress {
public:
    explicit Progress(std::size_t total)
        : m_total(total), m_shown(tool_host::ErrorIsTerminal()), m_start(Clock::now()),
          m_last(m_start), m_long(total >= kLongRecording)
    {
    }
    ~Progress()
    {
        if (g_progressShown)
            std::fputs("\r\033[K", stderr);
        g_progressShown = false;
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Update(std::size_t done)
    {
        const Clock::time_point now = Clock::now();
        const bool due = m_drawn ? now - m_last >= std::chrono::milliseconds(250)
                                 : m_long || now - m_start >= std::chrono::milliseconds(500);
        if (!m_shown || !due)
            return;
        m_last = now;
        const double seconds =
            std::max(std::chrono::duration<double>(now - m_start).count(), 1e-3);
        std::fprintf(stderr, "\rpennant-analyze: %3.0f %%, %zu of %zu samples, %.1f million a second",
                     100.0 * done / std::max<std::size_t>(m_total, 1), done, m_total,
                     done / seconds / 1e6);
        m_drawn = g_progressShown = true;
    }

private:
    using Clock = std::chrono::steady_clock;
    // About 5 hours at 480 samples a second.
    static constexpr std::size_t kLongRecording = std::size_t(1) << 23;
    std::size_t m_total;
    bool m_shown;
    bool m_drawn = false;
    Clock::time_point m_start, m_last;
    bool m_long;
};

// The picture as the options ask for it, of the stretch.
PictureSettings PictureAsAsked(const Options& options, const Stretch& stretch)
{
    PictureSettings picture;
    picture.width = options.width;
    picture.height = options.height;
    picture.rate = options.rate;
    picture.vref = options.vref;
    picture.name = std::filesystem::path(options.file).filename().string();
    picture.from = stretch.from;
    picture.to = stretch.to;
    return picture;
}

// The stretch the options ask for, checked before any figure is printed.
bool StretchOf(const Options& options, std::size_t samples, Stretch* stretch, std::string* why)
{
    const double duration = samples / options.rate;
    const double from = options.from < 0 ? 0.0 : options.from;
    const double to = options.to < 0 ? duration : options.to;
    if (from >= duration || to > duration + 1e-9 || from >= to)
        return *why = "--from and --to must lie in the recording (0 to " + std::to_string(duration) +
                      " s), --from before --to",
               false;
    stretch->from = static_cast<std::size_t>(std::lround(from * options.rate));
    stretch->to = std::min(samples, static_cast<std::size_t>(std::lround(to * options.rate)));
    const bool drawn = !options.png.empty() || !options.edf.empty();
    if (stretch->to <= stretch->from + (drawn ? 1 : 0))
        return *why = drawn ? "--from and --to leave fewer than two samples to draw" : "--from and --to leave no sample",
               false;
    return true;
}

// Where the figures are from, when that is not the whole recording.
void AddStretchLine(const Stretch& stretch, std::size_t samples, const Options& options, Lines* lines)
{
    char text[128];
    std::snprintf(text, sizeof text, "stretch: %.3f s to %.3f s of %.3f s", stretch.from / options.rate,
                  stretch.to / options.rate, samples / options.rate);
    if (options.from >= 0 || options.to >= 0)
        lines->push_back(text);
}

// What the whole recording tells, gathered a block at a time: memory stays
// the same whatever its length.
struct RecordingFigures {
    // The samples may be a stretch of the recording, from sample `origin`.
    explicit RecordingFigures(double rate, std::size_t origin = 0) : spectrum(rate), quality(rate, origin) {}

    void Add(const std::vector<int>& block)
    {
        levels.Add(block.data(), block.size());
        spectrum.Add(block.data(), block.size());
        quality.Add(block.data(), block.size());
    }

    // The recording's end: every figure's line after *lines.
    void Finish(const Options& options, Lines* lines)
    {
        quality.Finish();
        spectrum.Finish();
        heart = HeartFiguresOf(quality, options.rate);
        AddLevelLines(levels.Result(), levels.Count(), options.rate, options.vref, lines);
        AddFrequencyLines(spectrum, options.minFreq, lines);
        AddHeartLines(quality, heart, lines);
    }

    void Print(const Options& options)
    {
        Lines lines;
        Finish(options, &lines);
        for (const std::string& line : lines)
            std::printf("%s\n", line.c_str());
    }

    LevelsAccumulator levels;
    SpectrumAccumulator spectrum;
    SignalQuality quality;
    HeartFigures heart; // once finished
};

// The report of the stretch when --report asks for one.
bool WriteReportOf(const Options& options, const std::string& file, const std::string& path, const Stretch& stretch,
                   std::size_t samples, const RecordingFigures& figures, const Lines& lines, std::string* why)
{
    ReportRequest request;
    request.recording = file;
    request.path = path;
    request.rate = options.rate;
    request.vref = options.vref;
    request.gain = options.gain;
    request.from = stretch.from;
    request.to = stretch.to;
    request.samples = samples;
    request.strip = options.strip;
    return StartOf(options, file, samples, &request.start, &request.startEstimated, why) &&
           WriteRecordingReport(request, figures.quality, figures.heart, lines, why);
}

volatile std::sig_atomic_t g_stop = 0;

void OnStop(int)
{
    g_stop = 1;
}

// The last samples of a followed recording, by their index in it.
class RecentSamples {
public:
    explicit RecentSamples(std::size_t capacity) : m_samples(capacity), m_kept(capacity) {}
    void Add(const std::vector<int>& block)
    {
        for (int sample : block)
            m_samples[m_count++] = sample;
    }
    std::size_t Count() const { return m_count; }
    // The first of the last `count` samples that are kept.
    std::size_t Since(std::size_t count) const
    {
        count = std::min({count, m_count, m_kept});
        return m_count - count;
    }
    int operator[](std::size_t index) const { return m_samples[index]; }

private:
    RingHistory<int> m_samples;
    std::size_t m_kept; // as many as asked for: the ring may hold more
    std::size_t m_count = 0;
};

// The heart rate of the last 10 intervals of the run of good windows that
// the last judged window ends, or why there is none.
void PrintLiveRate(const SignalQuality& quality, double rate)
{
    const std::vector<QualityWindow>& windows = quality.Windows();
    if (windows.empty()) {
        std::printf("heart rate: quality not judged yet");
        return;
    }
    if (windows.back().Judged() == Verdict::NoQrs) {
        std::printf("heart rate: no QRS found");
        return;
    }
    if (!windows.back().Good()) {
        std::printf("heart rate: signal poor");
        return;
    }
    const BeatRuns runs = quality.GoodRuns();
    const BeatRuns last = runs.empty() ? BeatRuns{} : BeatRuns{runs.back()};
    const std::vector<NormalInterval> normals = RateIntervalsOf(last);
    if (normals.empty()) {
        std::printf("heart rate not yet known (%zu beats)", last.empty() ? 0 : last.back().size());
        return;
    }
    // As the summary's 10-beat windows: the last 10 NN intervals.
    const std::size_t intervals = std::min(kRateWindowBeats, normals.size());
    double samples = 0.0;
    for (std::size_t i = normals.size() - intervals; i < normals.size(); ++i)
        samples += normals[i].samples;
    std::printf("heart rate %.1f bpm over the last %zu beats", 60.0 * static_cast<double>(intervals) * rate / samples,
                intervals);
}

// With each live line: the time into the recording, the heart rate of the
// last beats of good signal, the peak-to-peak of the last seconds.
void PrintLive(const RecentSamples& recent, const SignalQuality& quality, const Options& options)
{
    std::printf("at %.1f s: ", recent.Count() / options.rate);
    PrintLiveRate(quality, options.rate);
    const std::size_t from = recent.Since(static_cast<std::size_t>(kLiveSeconds * options.rate));
    int low = kAdcFullScale, high = 0;
    for (std::size_t i = from; i < recent.Count(); ++i) {
        low = std::min(low, recent[i]);
        high = std::max(high, recent[i]);
    }
    const int span = recent.Count() > from ? high - low : 0;
    std::printf("; peak-to-peak %d counts, %.4f V over the last %.0f s\n", span,
                span * VoltsPerCount(options.vref), (recent.Count() - from) / options.rate);
}

bool WritePicture(const PictureTrace& trace, const SignalQuality& quality,
                  const PictureSettings& picture, const std::string& path, std::string* why)
{
    return WriteWhole(
        path,
        [&](const std::string& written, std::string* error) {
            return DrawRecording(trace, quality, picture, written, error);
        },
        why);
}

// The picture of the last --window seconds.
bool DrawRecent(const RecentSamples& recent, const SignalQuality& quality, const Options& options,
                std::string* why)
{
    const Stretch last{recent.Since(static_cast<std::size_t>(options.window * options.rate)), recent.Count()};
    if (last.to < last.from + 2)
        return true;
    const PictureSettings picture = PictureAsAsked(options, last);
    PictureTrace trace(picture);
    std::vector<int> samples;
    for (std::size_t i = last.from; i < last.to; ++i)
        samples.push_back(recent[i]);
    trace.Add(last.from, samples.data(), samples.size());
    return WritePicture(trace, quality, picture, options.png, why);
}

// What was printed reached standard output; false, told, when it did not
// (a full disk, say).
bool StandardOutputWritten()
{
    errno = 0;
    return (std::fflush(stdout) == 0 && !std::ferror(stdout)) ||
           Fail(CannotWrite("standard output"));
}

// A recording as --follow has it: its figures so far and its last samples,
// begun again when the file at the name is started anew. An output that
// fails is told when it fails, and the following goes on.
class LiveRecording {
public:
    LiveRecording(const Options& options, BeatsCsv& csv) : m_options(options), m_csv(csv) { Begin(); }

    void Add(const std::vector<int>& block)
    {
        m_figures->Add(block);
        m_recent->Add(block);
        if (!m_csv.Write(m_figures->quality))
            m_failed = true;
    }

    // Every few seconds, once there is something to tell: the live line, and the
    // picture drawn anew (told once when it cannot be, tried again).
    void ShowLive()
    {
        if (m_recent->Count() == 0)
            return;
        PrintLive(*m_recent, m_figures->quality, m_options);
        Flush();
        std::string why;
        const bool drawn = m_options.png.empty() || DrawRecent(*m_recent, m_figures->quality, m_options, &why);
        if (!drawn && !m_pictureTold)
            Say(why + " (tried again with each live line)");
        m_pictureTold = !drawn;
    }

    // The figures of the recording so far, then the line that says what
    // became of it; what comes next is a new one's.
    void StartAnew(const std::string& told)
    {
        if (m_recent->Count() > 0)
            Print();
        std::printf("%s\n", told.c_str());
        Flush();
        if (!m_csv.StartAnew())
            m_failed = true;
        Begin();
    }

    // The exit status: the figures, the last beats and the picture, or
    // "no samples came".
    int Finish()
    {
        if (m_recent->Count() == 0 && !m_printed)
            return Fail("no samples came"), 1;
        if (m_recent->Count() > 0)
            Print();
        std::string why;
        if (!m_csv.Finish(m_figures->quality))
            m_failed = true;
        if (!m_options.png.empty() && !DrawRecent(*m_recent, m_figures->quality, m_options, &why)) {
            Fail(why);
            m_failed = true;
        }
        Flush();
        return m_failed ? 1 : 0;
    }

private:
    // Standard output takes each line as it comes; when it fails, that is
    // told once.
    void Flush()
    {
        if (!m_outputTold && !StandardOutputWritten())
            m_outputTold = m_failed = true;
    }

    void Begin()
    {
        m_figures = std::make_unique<RecordingFigures>(m_options.rate);
        m_recent = std::make_unique<RecentSamples>(LiveSamples(m_options));
    }

    void Print()
    {
        m_figures->Print(m_options);
        m_printed = true;
    }

    const Options& m_options;
    BeatsCsv& m_csv;
    std::unique_ptr<RecordingFigures> m_figures;
    std::unique_ptr<RecentSamples> m_recent;
    bool m_printed = false;     // the figures of an earlier recording were
    bool m_outputTold = false;  // standard output failed, and that was told
    bool m_pictureTold = false; // the picture's last redraw failed, and was told
    bool m_failed = false;
};

// --follow: a recording while it is written, until a signal or the end of
// its pipe, then the usual figures of all it held.
int Follow(const Options& options, BeatsCsv& csv)
{
    using Change = PcmFollower::Change;
    tool_host::OnStop(OnStop);
    PcmFollower follower;
    std::string why;
    if (!follower.Open(options.file, &why) && !g_stop)
        return Fail(why), 2;
    LiveRecording live(options, csv);
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now() + std::chrono::seconds(kLiveEverySeconds);
    std::vector<int> block;
    while (!g_stop && !follower.Ended()) {
        if (!follower.Read(100, &block, &why))
            return Fail(why), 2;
        if (follower.LastChange() == Change::StartedAnew)
            live.StartAnew(options.file + " was started anew: following it from its start");
        else if (follower.LastChange() == Change::Deleted)
            live.StartAnew(options.file + " was deleted: waiting for a recording under its name");
        live.Add(block);
        if (Clock::now() < next)
            continue;
        next += std::chrono::seconds(kLiveEverySeconds);
        live.ShowLive();
    }
    return live.Finish();
}

// The block's part within the stretch, `first` its first sample's index;
// the index of what is left's first sample.
std::size_t ClipToStretch(const Stretch& stretch, std::size_t first, std::vector<int>* block)
{
    const std::size_t end = first + block->size();
    const std::size_t from = std::clamp(stretch.from, first, end) - first;
    block->resize(std::clamp(stretch.to, first, end) - first);
    block->erase(block->begin(), block->begin() + static_cast<std::ptrdiff_t>(std::min(from, block->size())));
    return first + from;
}

// The recording, a block at a time, its stretch into the figures and the
// outputs asked for: the exit status, 2 when it cannot be read and 1 when
// an output cannot be written (told either way), else 0.
int ReadStretch(PcmFileReader& reader, const Options& options, const Stretch& stretch,
                RecordingFigures& figures, PictureTrace& trace, BeatsCsv& csv, EdfCopy& edf)
{
    Progress progress(reader.Samples());
    std::vector<int> block;
    std::string why;
    std::size_t done = 0, got = 0;
    do {
        if (!reader.Read(std::size_t(1) << 16, &block, &why))
            return Fail(why), 2;
        got = block.size();
        const std::size_t first = ClipToStretch(stretch, done, &block);
        done += got;
        progress.Update(done);
        figures.Add(block);
        if (!options.png.empty())
            trace.Add(first, block.data(), block.size());
        if (!csv.Write(figures.quality) || !edf.Add(first, block))
            return 1;
    } while (got > 0 && done < stretch.to);
    return 0;
}

// One recording's row of the summary, and its report when a folder is
// given for them: what fails is the row's error, for the others go on.
SummaryRow SummaryRowOf(const Options& options, const std::string& file)
{
    SummaryRow row;
    row.file = file;
    PcmFileReader reader;
    Stretch stretch;
    if (!reader.Open(file, &row.error))
        return row;
    if (!StretchOf(options, reader.Samples(), &stretch, &row.error)) {
        row.error = file + ": " + row.error;
        return row;
    }
    RecordingFigures figures(options.rate, stretch.from);
    std::vector<int> block;
    for (std::size_t done = 0, got = 1; got > 0 && done < stretch.to; done += got) {
        if (!reader.Read(std::size_t(1) << 16, &block, &row.error))
            return row;
        got = block.size();
        ClipToStretch(stretch, done, &block);
        figures.Add(block);
    }
    Lines lines;
    AddStretchLine(stretch, reader.Samples(), options, &lines);
    figures.Finish(options, &lines);
    const HeartFigures& heart = figures.heart;
    row.read = true;
    row.seconds = static_cast<double>(stretch.to - stretch.from) / options.rate;
    row.beats = heart.beats;
    row.bpm = heart.noRate == NoRate::None ? heart.rate.mean : 0.0;
    row.goodSeconds = heart.goodSeconds;
    row.variability = heart.variabilityGiven;
    row.sdnn = heart.variability.sdnn;
    row.rmssd = heart.variability.rmssd;
    row.pnn50 = heart.variability.pnn50;
    row.clipped = figures.levels.Result().clipped;
    row.noRate = WhyNoRate(heart);
    row.noVariability = WhyNoVariability(heart);
    if (!options.report.empty()) {
        const std::string path =
            (std::filesystem::path(options.report) / std::filesystem::path(file).stem()).string() + ".pdf";
        if (!WriteReportOf(options, file, path, stretch, reader.Samples(), figures, lines, &row.error))
            row.error = file + ": " + row.error;
    }
    return row;
}

// Two recordings of one name would write one report.
bool ReportsApart(const Options& options)
{
    if (options.report.empty())
        return true;
    if (!std::filesystem::is_directory(options.report))
        return Fail("--report with --summary is a folder for the reports, and " + options.report + " is none");
    std::vector<std::string> names;
    for (const std::string& file : options.files)
        names.push_back(std::filesystem::path(file).stem().string());
    std::sort(names.begin(), names.end());
    const auto twice = std::adjacent_find(names.begin(), names.end());
    return twice == names.end() ||
           Fail("two recordings are named " + *twice + ": their reports would be one file in " + options.report);
}

// --summary: a row a recording, analysed on the cores this process may use;
// the exit status 1 when a recording failed or the table cannot be written.
int Summarise(const Options& options)
{
    if (!ReportsApart(options))
        return 2;
    const bool shown = tool_host::ErrorIsTerminal();
    const std::size_t total = options.files.size();
    const std::vector<SummaryRow> rows =
        SummaryOf(options.files, tool_host::UsableCores(), [&](const std::string& file) { return SummaryRowOf(options, file); },
                  [&](std::size_t done) {
                      if (shown)
                          std::fprintf(stderr, "\rpennant-analyze: %zu of %zu recordings", done, total);
                      g_progressShown = shown;
                  });
    if (g_progressShown)
        std::fputs("\r\033[K", stderr);
    g_progressShown = false;
    std::size_t failed = 0;
    for (const SummaryRow& row : rows) {
        if (!row.error.empty()) {
            Say(row.error);
            ++failed;
        }
    }
    std::string why;
    const bool written = WriteWhole(
        options.summary,
        [&](const std::string& path, std::string* error) {
            std::FILE* out = std::fopen(path.c_str(), "w");
            if (out == nullptr)
                return *error = std::strerror(errno), false;
            std::fprintf(out, "%s\n", SummaryHeader().c_str());
            for (const SummaryRow& row : rows)
                std::fprintf(out, "%s\n", SummaryLine(row).c_str());
            const bool ok = !std::ferror(out);
            if (std::fclose(out) != 0 || !ok)
                return *error = std::strerror(errno != 0 ? errno : EIO), false;
            return true;
        },
        &why);
    if (!written)
        return Fail(why), 1;
    std::printf("summary: %zu recordings, %zu failed, in %s\n", total, failed, options.summary.c_str());
    return StandardOutputWritten() && failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        Usage(stdout);
        return StandardOutputWritten() ? 0 : 1;
    }
    tool_host::FileLimitsFailWrites();
    Options options;
    if (!ParseOptions(argc, argv, &options))
        return 2;
    if (!options.summary.empty())
        return Summarise(options);
    BeatsCsv csv(options.beats, options.rate);
    if (options.follow)
        return csv.Open() ? Follow(options, csv) : 1;
    PcmFileReader reader;
    std::string why;
    if (!reader.Open(options.file, &why))
        return Fail(why), 2;
    Stretch stretch;
    if (!StretchOf(options, reader.Samples(), &stretch, &why))
        return Fail(why), 2;
    const PictureSettings picture = PictureAsAsked(options, stretch);
    EdfCopy edf(options.edf, stretch, options.rate);
    if (!csv.Open() || !edf.Open(options, reader.Samples()))
        return 1;

    RecordingFigures figures(options.rate, stretch.from);
    PictureTrace trace(picture);
    if (const int status = ReadStretch(reader, options, stretch, figures, trace, csv, edf))
        return status;
    Lines lines;
    AddStretchLine(stretch, reader.Samples(), options, &lines);
    figures.Finish(options, &lines);
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    if (!csv.Finish(figures.quality) || !edf.Finish(figures.quality))
        return 1;
    if (!options.report.empty() &&
        !WriteReportOf(options, options.file, options.report, stretch, reader.Samples(), figures, lines, &why))
        return Fail(why), 1;
    if (!options.png.empty() && !WritePicture(trace, figures.quality, picture, options.png, &why))
        return Fail(why), 1;
    return StandardOutputWritten() ? 0 : 1;
}
