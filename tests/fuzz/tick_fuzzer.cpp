// Any byte stream, split into ticks anywhere, through the main window's
// tick work with recording into memory. For every input:
// - the write position stays in 0..999 and the trace keeps 1000 points,
//   each a sample 0..1023 at its own place on the time axis;
// - the trace holds the latest samples that one decoder, fed the whole
//   stream at once, makes of it, in order;
// - the recording is exactly 2 bytes per sample, those same samples.
#include "FrameProbe.h"
#include "PcmSample.h"
#include "SampleDecoder.h"
#include "Toolkit.h"
#include "mpFXYVector.h"
#include "wxPennantMain.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <wx/wfstream.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kTracePoints = wxPennantFrame::kTracePoints;
// A low and a high character: whatever the window's decoder was left
// holding by the last input, after these two bytes it holds what a fresh
// decoder holds after them.
constexpr unsigned char kSync[] = {'J', '0'};

wxPennantFrame* g_frame = nullptr;

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "tick fuzzer: %s\n", what);
        std::abort();
    }
}

std::vector<unsigned char> FileContents(int fd)
{
    std::vector<unsigned char> contents(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)));
    Check(pread(fd, contents.data(), contents.size(), 0) ==
              static_cast<ssize_t>(contents.size()),
          "the recording cannot be read back");
    return contents;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    // The toolkit gets no options of the fuzzer's.
    static int toolkitArgc = 1;
    static char* toolkitArgv[] = {(*argv)[0], nullptr};
    if (!StartToolkit(toolkitArgc, toolkitArgv))
        std::exit(2);
    // Never shown and never ticked by its timer: no event loop runs.
    g_frame = new wxPennantFrame(nullptr, "wxPennant");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // Up to 16 tick boundaries, then the stream.
    std::vector<std::size_t> tickSizes(input.ConsumeIntegralInRange<int>(0, 16));
    for (std::size_t& tickSize : tickSizes)
        tickSize = input.ConsumeIntegralInRange<std::size_t>(0, 4095);
    std::vector<unsigned char> wire(std::begin(kSync), std::end(kSync));
    const std::vector<unsigned char> stream = input.ConsumeRemainingBytes<unsigned char>();
    wire.insert(wire.end(), stream.begin(), stream.end());

    const int memory = memfd_create("recording", MFD_CLOEXEC);
    Check(memory >= 0, "no memory file");
    const int recordingFd = dup(memory);
    wxPennantFrameProbe probe(g_frame);
    probe.RecordInto(new wxFileOutputStream(recordingFd));

    const int startIndex = probe.SampleIndex();
    std::size_t at = 0;
    std::size_t tick = 0;
    while (at < wire.size()) {
        const std::size_t count =
            tick < tickSizes.size() ? std::min(tickSizes[tick++], wire.size() - at)
                                    : wire.size() - at;
        probe.Decode(wire.data() + at, static_cast<int>(count));
        at += count;
        Check(probe.SampleIndex() >= 0 && probe.SampleIndex() < kTracePoints,
              "the write position left the trace");
        Check(probe.Waves()->GetPointCount() == kTracePoints, "the trace changed its length");
    }
    probe.RecordInto(nullptr);

    SampleDecoderState fresh;
    const std::vector<int> samples = DecodeSamples(fresh, wire.data(), wire.size());
    for (int sample : samples)
        Check(sample >= 0 && sample <= 1023, "a sample outside 0..1023");
    const int written = static_cast<int>(samples.size());
    Check(probe.SampleIndex() == (startIndex + written) % kTracePoints,
          "the write position did not move once per sample");

    const mpFXYVector& trace = *probe.Waves();
    for (int k = 0; k < kTracePoints; ++k) {
        Check(trace.GetY(k) >= 0.0 && trace.GetY(k) <= 1023.0, "a stored point outside 0..1023");
        // Nearer its own place than any other's: the start's time axis is
        // a running sum, a written point's its index times the step.
        Check(std::fabs(trace.GetX(k) - k * 0.01) < 0.005, "a point off its place in time");
    }
    for (int back = 1; back <= std::min(written, kTracePoints); ++back) {
        const int k = ((probe.SampleIndex() - back) % kTracePoints + kTracePoints) % kTracePoints;
        Check(trace.GetY(k) == samples[written - back], "the trace differs from the stream");
    }

    const std::vector<unsigned char> recorded = FileContents(memory);
    close(memory);
    Check(recorded.size() == 2 * samples.size(), "the recording is not 2 bytes per sample");
    Check(recorded == PcmFileBytes(samples), "the recording differs from the samples");
    return 0;
}
