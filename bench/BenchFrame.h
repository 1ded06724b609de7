// The one main window that the benchmarks work on, built as the program
// builds it, with the board's waveform on the wire.
#ifndef BENCH_BENCHFRAME_H
#define BENCH_BENCHFRAME_H

#include <vector>

class wxPennantFrame;

wxPennantFrame& BenchFrame();

// The wire bytes of a sine from the simulated board, count bytes long.
std::vector<unsigned char> BoardWire(int count);

#endif // BENCH_BENCHFRAME_H
