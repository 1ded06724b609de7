// One tick's work in the real main window without the port and the
// repaint: decode, store into the trace, convert, record when armed,
// advance. 288 bytes is what a 300 ms tick brings at 9600 baud, 4095 the
// most that one poll takes.
#include "AllocationCounter.h"
#include "BenchFrame.h"

#include "FrameProbe.h"

#include <benchmark/benchmark.h>

#include <wx/filename.h>
#include <wx/wfstream.h>

namespace {

void RunTicks(benchmark::State& state, wxFileOutputStream* recording)
{
    const std::vector<unsigned char> wire = BoardWire(static_cast<int>(state.range(0)));
    wxPennantFrameProbe probe(&BenchFrame());
    probe.RecordInto(recording);

    const long long before = ThreadAllocations();
    for (auto _ : state)
        probe.Decode(wire.data(), static_cast<int>(wire.size()));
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

void BM_TickRecording(benchmark::State& state)
{
    const wxString path = wxFileName::CreateTempFileName("pennant-bench");
    RunTicks(state, new wxFileOutputStream(path));
    wxRemoveFile(path);
}

} // namespace

BENCHMARK(BM_Tick)->Arg(288)->Arg(4095);
BENCHMARK(BM_TickRecording)->Arg(288)->Arg(4095);
