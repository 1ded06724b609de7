// The benchmarks' main(): the toolkit and one main window, then the runs.
#include "BenchFrame.h"

#include "BoardWaveform.h"
#include "Toolkit.h"
#include "wxPennantMain.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>

namespace {

wxPennantFrame* g_frame = nullptr;

} // namespace

wxPennantFrame& BenchFrame()
{
    return *g_frame;
}

std::vector<unsigned char> BoardWire(int count)
{
    const WaveSettings sine;
    std::vector<unsigned char> wire;
    for (long long n = 0; static_cast<int>(wire.size()) < count; ++n) {
        unsigned char pair[2];
        EncodeSample(WaveSample(sine, n), pair);
        wire.insert(wire.end(), pair, pair + 2);
    }
    wire.resize(count);
    return wire;
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!StartToolkit(argc, argv))
        return 2;
    // Never shown and never ticked by its timer: no event loop runs.
    g_frame = new wxPennantFrame(nullptr, "wxPennant");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_frame->Destroy();
    wxTheApp->ProcessIdle();
    StopToolkit();
    return 0;
}
