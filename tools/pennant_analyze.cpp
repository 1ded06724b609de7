// pennant-analyze: what one recording holds, as name: value lines; with
// --beats, the detected heartbeats as CSV.
#include "BeatDetector.h"
#include "BoardLink.h"
#include "NumberOption.h"
#include "PcmFile.h"
#include "RecordingAnalysis.h"
#include "RecordingPicture.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Usage(FILE* out)
{
    std::fprintf(out, "Usage: pennant-analyze [--rate HZ] [--vref V] [--beats CSV]\n"
               "                       [--png PNG [--from S] [--to S] [--size WxH]] FILE\n"
               "Tells what a wxPennant recording (raw S16_LE, each value (sample - 512) * 64)\n"
               "holds: its samples and duration, its levels in ADC counts and volts, its\n"
               "dominant frequency, and for a signal with heartbeats their number and the\n"
               "heart rate (Pan-Tompkins QRS detection).\n"
               "\n"
               "  --rate HZ     samples a second (default %g, the board's at %d baud)\n"
               "  --vref V      the 10-bit ADC's reference voltage (default %g)\n"
               "  --beats CSV   write the beats as index,seconds,bpm\n"
               "  --png PNG     draw the recording, its beats marked, for a report\n"
               "  --from S      the picture starts at S seconds (default the start)\n"
               "  --to S        and ends at S seconds (default the end)\n"
               "  --size WxH    the picture's size in pixels (default 1600x500)\n",
               kBoardSampleRate, kLinkBaud, kDefaultAdcReference);
}

bool Fail(const std::string& why)
{
    std::fprintf(stderr, "pennant-analyze: %s\n", why.c_str());
    return false;
}

bool NumberIn(const char* name, const char* text, double low, double high, double* value)
{
    return ParseNumberIn(text, low, high, value) || Fail(NumberRangeText(name, low, high, text));
}

bool Seconds(const char* name, const char* text, double* value)
{
    if (!ParseNumberIn(text, 0, 1e9, value))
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

struct Options {
    double rate = kBoardSampleRate;
    double vref = kDefaultAdcReference;
    std::string beats;
    std::string png;
    double from = -1, to = -1; // seconds; -1: the recording's own ends
    int width = 1600, height = 500;
    std::string file;
};

bool ParseOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool takesValue = arg == "--rate" || arg == "--vref" || arg == "--beats" ||
                                arg == "--png" || arg == "--from" || arg == "--to" ||
                                arg == "--size";
        if (takesValue && i + 1 >= argc)
            return Fail(arg + " takes a value");
        if (arg == "--rate") {
            if (!NumberIn("--rate", argv[++i], 1, 1e6, &options->rate))
                return false;
        } else if (arg == "--vref") {
            if (!NumberIn("--vref", argv[++i], 0.001, 1000, &options->vref))
                return false;
        } else if (arg == "--beats") {
            options->beats = argv[++i];
        } else if (arg == "--png") {
            options->png = argv[++i];
        } else if (arg == "--from") {
            if (!Seconds("--from", argv[++i], &options->from))
                return false;
        } else if (arg == "--to") {
            if (!Seconds("--to", argv[++i], &options->to))
                return false;
        } else if (arg == "--size") {
            if (!Size(argv[++i], &options->width, &options->height))
                return false;
        } else if (arg.rfind("--", 0) == 0 || !options->file.empty()) {
            Usage(stderr);
            return false;
        } else {
            options->file = arg;
        }
    }
    if (options->file.empty()) {
        Usage(stderr);
        return false;
    }
    return true;
}

// The beats CSV, written as the beats are found.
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
        m_out = std::fopen(m_path.c_str(), "w");
        if (m_out == nullptr)
            return Fail("cannot write " + m_path + ": " + std::strerror(errno));
        std::fputs("index,seconds,bpm\n", m_out);
        return true;
    }

    // Each beat of these that has not been written yet.
    void Write(const std::vector<std::size_t>& beats)
    {
        for (; m_written < beats.size(); ++m_written) {
            const std::size_t beat = beats[m_written];
            if (m_written == 0)
                std::fprintf(m_out, "%zu,%.4f,\n", beat, beat / m_rate);
            else
                std::fprintf(m_out, "%zu,%.4f,%.1f\n", beat, beat / m_rate,
                             60.0 * m_rate / static_cast<double>(beat - beats[m_written - 1]));
        }
    }

    bool Close()
    {
        const bool closed = std::fclose(m_out) == 0;
        m_out = nullptr;
        return closed || Fail("cannot write " + m_path);
    }

private:
    std::string m_path;
    double m_rate;
    FILE* m_out = nullptr;
    std::size_t m_written = 0;
};

// A progress line on standard error, for work that takes more than a
// moment, when standard error is a terminal (never in a script's output):
// from the start for a recording of some hours, which takes that long even
// on a fast machine, else once half a second has gone.
class Progress {
public:
    explicit Progress(std::size_t total)
        : m_total(total), m_shown(isatty(STDERR_FILENO) != 0), m_start(Clock::now()),
          m_last(m_start), m_long(total >= kLongRecording)
    {
    }
    ~Progress()
    {
        if (m_drawn)
            std::fputs("\r\033[K", stderr);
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
        m_drawn = true;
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

// The stretch of the recording that the picture draws, checked before any
// figure is printed.
bool PictureOf(const Options& options, std::size_t samples, PictureSettings* picture)
{
    picture->width = options.width;
    picture->height = options.height;
    picture->rate = options.rate;
    picture->vref = options.vref;
    const double duration = samples / options.rate;
    const double from = options.from < 0 ? 0.0 : options.from;
    const double to = options.to < 0 ? duration : options.to;
    if (from >= duration || to > duration + 1e-9 || from >= to)
        return Fail("--from and --to must lie in the recording (0 to " + std::to_string(duration) +
                    " s), --from before --to");
    picture->from = static_cast<std::size_t>(std::lround(from * options.rate));
    picture->to = std::min(samples, static_cast<std::size_t>(std::lround(to * options.rate)));
    if (picture->to <= picture->from + 1)
        return Fail("--from and --to leave fewer than two samples to draw");
    return true;
}

void PrintLevels(const Levels& levels, std::size_t samples, const Options& options)
{
    const double volts = VoltsPerCount(options.vref);
    std::printf("samples: %zu\n", samples);
    std::printf("duration: %.3f s\n", samples / options.rate);
    std::printf("minimum: %d counts, %.4f V\n", levels.minimum, levels.minimum * volts);
    std::printf("maximum: %d counts, %.4f V\n", levels.maximum, levels.maximum * volts);
    std::printf("mean: %.2f counts, %.4f V\n", levels.mean, levels.mean * volts);
    const int span = levels.maximum - levels.minimum;
    std::printf("peak-to-peak: %d counts, %.4f V\n", span, span * volts);
}

void PrintFrequency(double frequency)
{
    if (frequency > 0)
        std::printf("dominant frequency: %.3f Hz\n", frequency);
    else
        std::printf("dominant frequency: none\n");
}

void PrintHeartbeats(const std::vector<std::size_t>& beats, double rate)
{
    std::printf("beats: %zu\n", beats.size());
    if (beats.size() >= 2) {
        const HeartRate heart = HeartRateOf(beats, rate);
        std::printf("heart rate: %.1f bpm (10-beat windows: %.1f to %.1f bpm)\n", heart.mean,
                    heart.minimum, heart.maximum);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        Usage(stdout);
        return 0;
    }
    Options options;
    if (!ParseOptions(argc, argv, &options))
        return 2;
    PcmFileReader reader;
    std::string why;
    if (!reader.Open(options.file, &why))
        return Fail(why), 2;
    // The stretch matters only to a picture.
    PictureSettings picture;
    const bool stretchAsked = !options.png.empty() || options.from >= 0 || options.to >= 0;
    if (stretchAsked && !PictureOf(options, reader.Samples(), &picture))
        return 2;
    BeatsCsv csv(options.beats, options.rate);
    if (!options.beats.empty() && !csv.Open())
        return 1;

    // The recording a block at a time: memory stays the same whatever its
    // length.
    LevelsAccumulator levels;
    SpectrumAccumulator spectrum(options.rate);
    BeatDetector detector(options.rate);
    PictureTrace trace(picture);
    std::vector<std::size_t> beats;
    std::vector<int> block;
    {
        Progress progress(reader.Samples());
        std::size_t done = 0;
        do {
            if (!reader.Read(std::size_t(1) << 16, &block, &why))
                return Fail(why), 2;
            levels.Add(block.data(), block.size());
            spectrum.Add(block.data(), block.size());
            detector.Add(block.data(), block.size(), &beats);
            if (!options.png.empty())
                trace.Add(done, block.data(), block.size());
            if (!options.beats.empty())
                csv.Write(beats);
            done += block.size();
            progress.Update(done);
        } while (!block.empty());
    }
    detector.Finish(&beats);

    PrintLevels(levels.Result(), levels.Count(), options);
    PrintFrequency(spectrum.DominantFrequency());
    PrintHeartbeats(beats, options.rate);
    if (!options.beats.empty()) {
        csv.Write(beats);
        if (!csv.Close())
            return 1;
    }
    if (!options.png.empty() && !DrawRecording(trace, beats, picture, options.png, &why))
        return Fail(why), 1;
    return 0;
}
