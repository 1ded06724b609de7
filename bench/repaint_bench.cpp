// A full repaint of the real plot, 1000 points and both axes, into an
// 800x600 bitmap.
#include "BenchFrame.h"

#include "FrameProbe.h"
#include "mpWindow.h"

#include <benchmark/benchmark.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

namespace {

// The plot as a tick leaves it: the board's waveform over the whole trace.
mpWindow& TracedPlot()
{
    wxPennantFrameProbe probe(&BenchFrame());
    const std::vector<unsigned char> wire = BoardWire(2000);
    probe.Decode(wire.data(), static_cast<int>(wire.size()));
    return *probe.Plot();
}

// The repaint that every tick asks for: the view is as it was.
void BM_Repaint800x600(benchmark::State& state)
{
    mpWindow& plot = TracedPlot();
    const wxSize size(800, 600);
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    for (auto _ : state)
        plot.Render(dc, size);
}

// The repaint after a pan or a zoom: the axes are drawn anew too.
void BM_Repaint800x600NewView(benchmark::State& state)
{
    mpWindow& plot = TracedPlot();
    const wxSize size(800, 600);
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    int direction = 1;
    for (auto _ : state) {
        plot.Pan(direction, 0);
        direction = -direction;
        plot.Render(dc, size);
    }
}

} // namespace

BENCHMARK(BM_Repaint800x600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint800x600NewView)->Unit(benchmark::kMicrosecond);
