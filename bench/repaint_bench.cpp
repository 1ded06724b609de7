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

// An 800x600 picture of the traced plot, drawn as the window paints.
class Repaint800x600 {
public:
    Repaint800x600() : m_plot(TracedPlot()), m_bitmap(kSize), m_dc(m_bitmap) {}
    mpWindow& Plot() { return m_plot; }
    void Render() { m_plot.Render(m_dc, kSize); }

private:
    static inline const wxSize kSize{800, 600};
    mpWindow& m_plot;
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
};

// The repaint that every tick asks for: the view is as it was.
void BM_Repaint800x600(benchmark::State& state)
{
    Repaint800x600 repaint;
    for (auto _ : state)
        repaint.Render();
}

// The repaint after a pan or a zoom: the axes are drawn anew too.
void BM_Repaint800x600NewView(benchmark::State& state)
{
    Repaint800x600 repaint;
    int direction = 1;
    for (auto _ : state) {
        repaint.Plot().Pan(direction, 0);
        direction = -direction;
        repaint.Render();
    }
}

} // namespace

BENCHMARK(BM_Repaint800x600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint800x600NewView)->Unit(benchmark::kMicrosecond);
