// Counts the heap allocations that the calling thread makes: this binary
// replaces malloc and its kin (operator new ends in malloc), so the
// toolkit's and the C library's allocations count too.
#ifndef BENCH_ALLOCATIONCOUNTER_H
#define BENCH_ALLOCATIONCOUNTER_H

// Allocations made by this thread since it started.
long long ThreadAllocations();

#endif // BENCH_ALLOCATIONCOUNTER_H
