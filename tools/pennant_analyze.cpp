// pennant-analyze: what one recording holds, as name: value lines; with
// --beats, the detected heartbeats as CSV.
#include "BoardLink.h"
#include "NumberOption.h"
#include "PcmFile.h"
#include "RecordingAnalysis.h"
#include "RecordingPicture.h"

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

bool WriteBeats(const std::string& path, const std::vector<std::size_t>& beats, double rate)
{
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return Fail("cannot write " + path + ": " + std::strerror(errno));
    std::fputs("index,seconds,bpm\n", out);
    for (std::size_t i = 0; i < beats.size(); ++i) {
        const double bpm = i == 0 ? 0.0 : 60.0 * rate / static_cast<double>(beats[i] - beats[i - 1]);
        if (i == 0)
            std::fprintf(out, "%zu,%.4f,\n", beats[i], beats[i] / rate);
        else
            std::fprintf(out, "%zu,%.4f,%.1f\n", beats[i], beats[i] / rate, bpm);
    }
    return std::fclose(out) == 0 || Fail("cannot write " + path);
}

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

void PrintLevels(const std::vector<int>& samples, const Options& options)
{
    const Levels levels = LevelsOf(samples);
    const double volts = VoltsPerCount(options.vref);
    std::printf("samples: %zu\n", samples.size());
    std::printf("duration: %.3f s\n", samples.size() / options.rate);
    std::printf("minimum: %d counts, %.4f V\n", levels.minimum, levels.minimum * volts);
    std::printf("maximum: %d counts, %.4f V\n", levels.maximum, levels.maximum * volts);
    std::printf("mean: %.2f counts, %.4f V\n", levels.mean, levels.mean * volts);
    const int span = levels.maximum - levels.minimum;
    std::printf("peak-to-peak: %d counts, %.4f V\n", span, span * volts);
}

void PrintFrequency(const std::vector<int>& samples, double rate)
{
    const double frequency = DominantFrequency(samples, rate);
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
    std::vector<int> samples;
    std::string why;
    if (!LoadRecording(options.file, &samples, &why))
        return Fail(why), 2;
    // The stretch matters only to a picture.
    PictureSettings picture;
    const bool stretchAsked = !options.png.empty() || options.from >= 0 || options.to >= 0;
    if (stretchAsked && !PictureOf(options, samples.size(), &picture))
        return 2;

    PrintLevels(samples, options);
    PrintFrequency(samples, options.rate);
    const std::vector<std::size_t> beats = DetectBeats(samples, options.rate);
    PrintHeartbeats(beats, options.rate);
    if (!options.beats.empty() && !WriteBeats(options.beats, beats, options.rate))
        return 1;
    if (!options.png.empty() && !DrawRecording(samples, beats, picture, options.png, &why))
        return Fail(why), 1;
    return 0;
}
