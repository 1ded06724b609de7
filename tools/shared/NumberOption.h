// A tool's numeric option: its name and the range it makes sense in. Its
// value is a finite number in that range, the whole of its text.
#ifndef TOOLS_NUMBEROPTION_H
#define TOOLS_NUMBEROPTION_H

#include <string>

struct NumberOption {
    const char* name; // as it is written: "--speed"
    double low, high;

    bool Read(const char* text, double* value) const;
    // What a refused value is told: "--speed takes a number from 0.001 to
    // 1000, not "nan"".
    std::string Refusal(const char* text) const;
};

#endif // TOOLS_NUMBEROPTION_H
