// A full repaint of the real plot, 1000 points and both axes, into an
// 800x600 bitmap.
#include "BenchFrame.h"

#include "FrameProbe.h"
#include "mpWindow.h"

#include <benchmark/benchmark.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

namespace {

void BM_Repaint800x600(benchmark::State& state)
{
    wxPennantFrameProbe probe(&BenchFrame());
    // A full trace of the board's waveform, not the flat start.
    const std::vector<unsigned char> wire = BoardWire(2000);
    probe.Decode(wire.data(), static_cast<int>(wire.size()));

    const wxSize size(800, 600);
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    for (auto _ : state)
        probe.Plot()->Render(dc, size);
}

} // namespace

BENCHMARK(BM_Repaint800x600)->Unit(benchmark::kMicrosecond);
