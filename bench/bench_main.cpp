// The benchmarks' main(): the toolkit and one main window, then the runs.
#include "BenchFrame.h"

#include "BoardWaveform.h"
#include "Toolkit.h"
#include "WireFormat.h"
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
    std::vector<int> samples(static_cast<std::size_t>(count + 1) / 2);
    for (std::size_t n = 0; n < samples.size(); ++n)
        samples[n] = WaveSample(sine, static_cast<long long>(n));
    std::vector<unsigned char> wire = EncodeSamples(samples);
    wire.resize(static_cast<std::size_t>(count));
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
