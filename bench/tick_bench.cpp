// One tick's work in the real main window without the port: decode, store
// into the trace, convert, record when armed, advance, and (in the
// repainting runs) the plot's repaint request for the strip it wrote; the
// repaint itself is the event loop's. 288 bytes is what a 300 ms tick
// brings at 9600 baud, 4095 the most that one poll takes.
#include "AllocationCounter.h"
#include "BenchFrame.h"

#include "FrameProbe.h"

#include <benchmark/benchmark.h>

#include <wx/filename.h>
#include <wx/wfstream.h>

namespace {

void RunTicks(benchmark::State& state, wxFileOutputStream* recording, bool redraw = false)
{
    const std::vector<unsigned char> wire = BoardWire(static_cast<int>(state.range(0)));
    wxPennantFrameProbe probe(&BenchFrame());
    probe.RecordInto(recording);
    probe.Redraw();

    const long long before = ThreadAllocations();
    for (auto _ : state) {
        probe.Decode(wire.data(), static_cast<int>(wire.size()));
        if (redraw)
            probe.Redraw();
    }
    const long long allocations = ThreadAllocations() - before;

    probe.RecordInto(nullptr);
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(wire.size()));
    state.counters["heap_allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_Tick(benchmark::State& state)
{
    RunTicks(state, nullptr);
}

void BM_TickRepainting(benchmark::State& state)
{
    RunTicks(state, nullptr, true);
}

void BM_TickRecording(benchmark::State& state)
{
    const wxString path = wxFileName::CreateTempFileName("pennant-bench");
    RunTicks(state, new wxFileOutputStream(path));
    wxRemoveFile(path);
}

} // namespace

BENCHMARK(BM_Tick)->Arg(288)->Arg(4095);
BENCHMARK(BM_TickRecording)->Arg(288)->Arg(4095);
BENCHMARK(BM_TickRepainting)->Arg(288)->Arg(4095);
