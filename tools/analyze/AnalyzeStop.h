// A stop asked for while pennant-analyze works (Ctrl-C, or SIGTERM where
// there is one): a followed recording ends with its figures, and any other
// work at the next block it reads, so that the outputs it was writing are
// removed instead of left behind.
#ifndef TOOLS_ANALYZESTOP_H
#define TOOLS_ANALYZESTOP_H

void StopOnSignal();
bool StopAsked();
// The exit status of a stopped run: 128 and the signal, as a shell has it.
int StoppedStatus();

#endif // TOOLS_ANALYZESTOP_H
