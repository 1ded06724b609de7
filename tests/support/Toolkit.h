// Sets the toolkit up for a program that is not a wxApp of its own (the
// window tests, the benchmarks, the fuzzer) and takes it down again.
#ifndef TESTS_SUPPORT_TOOLKIT_H
#define TESTS_SUPPORT_TOOLKIT_H

// False when the toolkit cannot start (no display). From then on a failed
// toolkit assertion aborts the process: it would otherwise show a dialog
// that nobody answers.
bool StartToolkit(int& argc, char** argv);
void StopToolkit();

#endif // TESTS_SUPPORT_TOOLKIT_H
