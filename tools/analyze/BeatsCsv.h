#ifndef TOOLS_BEATSCSV_H
#define TOOLS_BEATSCSV_H

#include "SignalQuality.h"
#include "WholeFile.h"

#include <cstddef>
#include <cstdio>
#include <string>

// The beats CSV when --beats asks for one, written as the beats are found;
// without it every call does nothing. Every write is checked: a file that
// fails is told at once, with the system's reason, and given up. The CSV
// of a finished recording takes its name whole at the end; a followed
// recording's is written in place, so that its reader sees the beats as
// they come.
class BeatsCsv {
public:
    BeatsCsv(const std::string& path, double rate, bool live) : m_path(path), m_rate(rate), m_live(live) {}
    ~BeatsCsv();
    BeatsCsv(const BeatsCsv&) = delete;
    BeatsCsv& operator=(const BeatsCsv&) = delete;

    bool Open();
    // From its header again, for a followed recording started anew.
    bool StartAnew();
    // Each beat not written yet whose window is judged, with its quality,
    // handed to the system at once.
    bool Write(const SignalQuality& quality);
    // The last beats, and the file closed (and in place); false when any
    // write failed.
    bool Finish(const SignalQuality& quality);

private:
    bool Header();
    bool GiveUp(bool closed = false);

    std::string m_path;
    double m_rate;
    bool m_live;
    WholeFile m_whole; // where a finished recording's CSV is written
    std::FILE* m_out = nullptr;
    std::size_t m_written = 0;
    bool m_failed = false;
};

#endif // TOOLS_BEATSCSV_H
