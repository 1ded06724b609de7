// pennant-analyze --summary: the rows of many recordings in one table.
#ifndef TOOLS_ANALYZESUMMARY_H
#define TOOLS_ANALYZESUMMARY_H

#include "AnalyzeOptions.h"

// The exit status.
int Summarise(const Options& options);

#endif // TOOLS_ANALYZESUMMARY_H
