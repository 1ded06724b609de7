// pennant-board: a simulated Launchpad board. It serves a pseudo-terminal
// (or a device it is given), waits for the start character '3' and then
// streams ADC samples in the board's wire encoding, paced like a 9600-baud
// 8N1 link.
#include "BoardLink.h"
#include "BoardWaveform.h"
#include "ExitStatus.h"
#include "NumberOption.h"
#include "PcmFile.h"
#include "PcmSample.h"
#include "WireFormat.h"
#include "serial.h"
#include "serial_port_map.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <getopt.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

void Usage(FILE* out)
{
    std::fprintf(
        out,
        "Usage: pennant-board [options]\n"
        "A simulated Launchpad board for wxPennant. It creates a pseudo-terminal\n"
        "and prints its path on the first line of standard output (point a COM\n"
        "port at it: " SERIAL_PORT_VARIABLE_PREFIX "%d=<path>), waits for the start character '%c',\n"
        "then sends samples as the board does: the low character 0x%02X + bits 0-5,\n"
        "then the high character 0x%02X + bits 6-9, about %g samples a second as a\n"
        "%d-baud 8N1 link carries. When the program closes the port the board\n"
        "drops what it had queued, sends nothing, and waits for the next start\n"
        "character.\n"
        "\n"
        "  --device PATH     serve this existing device instead of a pseudo-terminal\n"
        "  --wave SHAPE      sine (default), square, triangle or ecg\n"
        "  --frequency HZ    waveform frequency (default 2)\n"
        "  --amplitude N     ADC counts from the offset to the peak (default 400)\n"
        "  --offset N        ADC counts at the middle (default %d)\n"
        "  --play FILE       send the samples of a recording (raw S16_LE, each value\n"
        "                    %s) instead of a wave, from its start on\n"
        "                    each start character, once\n"
        "  --loop            with --play: again and again\n"
        "  --count N         stop sending after N samples, then wait until the port\n"
        "                    is closed and exit (default: send until ended)\n"
        "  --speed X         send X times faster than the real link (default 1)\n"
        "  --fast            send as fast as the other end takes the bytes\n"
        "  --help            show this text\n"
        "\n"
        "The board ends on SIGINT or SIGTERM, within a second whatever it is doing,\n"
        "and prints how many samples it sent to standard error.\n",
        SERIAL_PRESELECTED_COMM, kStartCharacter, kLowCharacterBase, kHighCharacterBase, kBoardSampleRate,
        kLinkBaud, kAdcMidScale, kPcmValueText);
}

struct Options {
    WaveSettings wave;
    std::string device;
    std::string play;
    bool loop = false;
    long long count = -1;
    double speed = 1.0;
    bool fast = false;
};

enum OptionKey { kDevice = 1, kWave, kFrequency, kAmplitude, kOffset, kPlay, kLoop, kCount, kSpeed, kFast, kHelp };

const option kLongOptions[] = {
    {"device", required_argument, nullptr, kDevice},  {"wave", required_argument, nullptr, kWave},
    {"frequency", required_argument, nullptr, kFrequency}, {"amplitude", required_argument, nullptr, kAmplitude},
    {"offset", required_argument, nullptr, kOffset},  {"play", required_argument, nullptr, kPlay},
    {"loop", no_argument, nullptr, kLoop},            {"count", required_argument, nullptr, kCount},
    {"speed", required_argument, nullptr, kSpeed},    {"fast", no_argument, nullptr, kFast},
    {"help", no_argument, nullptr, kHelp},            {nullptr, 0, nullptr, 0},
};

// Each numeric option's sensible range: the wave within the ADC's counts
// and below the rate's Nyquist frequency, the speed and the count such
// that sample numbers stay whole numbers a long long holds.
struct NumberKey {
    int key;
    NumberOption option;
};

const NumberKey kNumberOptions[] = {
    {kFrequency, {"--frequency", 0.001, kBoardSampleRate / 2}},
    {kAmplitude, {"--amplitude", 0, kAdcFullScale}},
    {kOffset, {"--offset", 0, kAdcFullScale}},
    {kCount, {"--count", 0, 1e12}},
    {kSpeed, {"--speed", 0.001, 1000}},
};

// A numeric option's value into *number; true, and nothing read, for the
// others.
bool ReadNumber(int key, const char* text, double* number)
{
    for (const NumberKey& numeric : kNumberOptions) {
        if (numeric.key == key && !numeric.option.Read(text, number)) {
            std::fprintf(stderr, "pennant-board: %s\n", numeric.option.Refusal(text).c_str());
            return false;
        }
    }
    return true;
}

// One option into the options, its number read already; false, told, for
// one that is none.
bool TakeOption(int key, const char* value, double number, Options* options)
{
    switch (key) {
    case kDevice: options->device = value; break;
    case kWave:
        if (!ParseWaveShape(value, &options->wave.shape)) {
            std::fprintf(stderr, "pennant-board: unknown wave: %s\n", value);
            return false;
        }
        break;
    case kFrequency: options->wave.frequency = number; break;
    case kAmplitude: options->wave.amplitude = number; break;
    case kOffset: options->wave.offset = number; break;
    case kPlay: options->play = value; break;
    case kLoop: options->loop = true; break;
    case kCount: options->count = static_cast<long long>(number); break;
    case kSpeed: options->speed = number; break;
    case kFast: options->fast = true; break;
    case kHelp: Usage(stdout); std::exit(kExitSuccess);
    default: Usage(stderr); return false;
    }
    return true;
}

bool ParseOptions(int argc, char** argv, Options* options)
{
    double number = 0;
    for (int key; (key = getopt_long(argc, argv, "", kLongOptions, nullptr)) != -1;)
        if (!ReadNumber(key, optarg, &number) || !TakeOption(key, optarg, number, options))
            return false;
    if (optind != argc)
        Usage(stderr);
    return optind == argc;
}

// The board's end of a new pseudo-terminal; the device end is set raw so
// that nothing is echoed or translated before the program sets it up.
int OpenPseudoTerminal(std::string* path)
{
    const int board = posix_openpt(O_RDWR | O_NOCTTY);
    if (board < 0 || grantpt(board) != 0 || unlockpt(board) != 0)
        return -1;
    *path = ptsname(board);
    const int device = open(path->c_str(), O_RDWR | O_NOCTTY);
    if (device >= 0) {
        termios tio;
        tcgetattr(device, &tio);
        cfmakeraw(&tio);
        tcsetattr(device, TCSANOW, &tio);
        close(device);
    }
    return board;
}

int OpenDevice(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd >= 0) {
        termios tio;
        if (tcgetattr(fd, &tio) == 0) {
            cfmakeraw(&tio);
            static_assert(kLinkBaud == 9600, "the device is set to the link's rate");
            cfsetspeed(&tio, B9600);
            tcsetattr(fd, TCSANOW, &tio);
        }
    }
    return fd;
}

// Waits for the start character. While nobody holds the device end, a
// pseudo-terminal reads as EIO; that is waited out too.
bool WaitForStart(int fd)
{
    while (!g_stop) {
        pollfd pfd = {fd, POLLIN, 0};
        if (poll(&pfd, 1, 50) <= 0)
            continue;
        unsigned char byte;
        const ssize_t n = read(fd, &byte, 1);
        if (n == 1 && byte == kStartCharacter)
            return true;
        if (n <= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// True once nobody holds the device end of our pseudo-terminal any more.
// A device of the user's own never reports that.
bool PortClosed(int fd)
{
    pollfd pfd = {fd, POLLOUT, 0};
    return poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLHUP) != 0;
}

// Writes all of the bytes, waiting for room a little at a time so that a
// signal or the other end closing ends the wait; false when it ended.
bool WriteAll(int fd, const unsigned char* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        if (g_stop || PortClosed(fd))
            return false;
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd pfd = {fd, POLLOUT, 0};
            poll(&pfd, 1, 100);
        } else {
            return false;
        }
    }
    return true;
}

// Sends the wave, or the recording from its start, until the count is
// reached, the recording played once, or the other end closes; false when
// it closed (or the board is ending).
bool Stream(int fd, const Options& options, const std::vector<int>& recording, long long* sent)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const long long startCount = *sent;
    const double rate = options.wave.sampleRate * options.speed;
    const long long size = static_cast<long long>(recording.size());
    const long long playEnd = !recording.empty() && !options.loop ? size : -1;
    auto sample = [&](long long streamed) {
        return recording.empty() ? WaveSample(options.wave, startCount + streamed)
                                 : recording[static_cast<std::size_t>(streamed % size)];
    };
    unsigned char chunk[2 * 512];
    while (!g_stop && (options.count < 0 || *sent < options.count) &&
           (playEnd < 0 || *sent - startCount < playEnd)) {
        if (PortClosed(fd))
            return false;
        long long due = 512;
        if (!options.fast) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            due = static_cast<long long>(elapsed * rate) - (*sent - startCount);
            if (due <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            due = std::min(due, 512LL);
        }
        if (options.count >= 0)
            due = std::min(due, options.count - *sent);
        if (playEnd >= 0)
            due = std::min(due, playEnd - (*sent - startCount));
        for (long long i = 0; i < due; ++i)
            EncodeSample(sample(*sent - startCount + i), chunk + 2 * i);
        if (!WriteAll(fd, chunk, static_cast<std::size_t>(2 * due)))
            return false;
        *sent += due;
    }
    return true;
}

// After the last sample: wait until the other end closes the port.
void WaitForHangUp(int fd)
{
    while (!g_stop) {
        pollfd pfd = {fd, POLLIN, 0};
        if (poll(&pfd, 1, 100) > 0) {
            unsigned char byte;
            if (read(fd, &byte, 1) <= 0)
                return;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options))
        return kExitBadInput;
    std::vector<int> recording;
    std::string why;
    if (!options.play.empty() && !LoadRecording(options.play, &recording, &why)) {
        std::fprintf(stderr, "pennant-board: %s\n", why.c_str());
        return kExitBadInput;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);

    std::string path = options.device;
    const int fd = path.empty() ? OpenPseudoTerminal(&path) : OpenDevice(path);
    if (fd < 0) {
        std::fprintf(stderr, "pennant-board: cannot open %s: %s\n",
                     path.empty() ? "a pseudo-terminal" : path.c_str(), std::strerror(errno));
        return kExitFailure;
    }
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);

    // Never blocked in a write: a signal or a closed port ends every wait.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

    long long sent = 0;
    while (WaitForStart(fd)) {
        if (!Stream(fd, options, recording, &sent)) {
            // The port was closed: what is still queued is for nobody.
            tcflush(fd, TCOFLUSH);
            continue;
        }
        if (options.count >= 0 && sent >= options.count) {
            WaitForHangUp(fd);
            break;
        }
        // A recording played once plays again on the next start character.
    }
    std::fprintf(stderr, "pennant-board: sent %lld samples\n", sent);
    close(fd);
    return kExitSuccess;
}
