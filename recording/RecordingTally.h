// The account of one recording: how many samples are in the file, and
// where a run of failed writes began and how many samples it lost, so that
// the user is told of every gap with numbers. No window here, so tests
// call it directly.
#ifndef RECORDING_RECORDINGTALLY_H
#define RECORDING_RECORDINGTALLY_H

class RecordingTally {
public:
    enum class Change { None, StartedFailing, Resumed };

    // A new output file: nothing in it yet, nothing lost.
    void Restart() { *this = RecordingTally(); }
    // One sample offered to the file, written or not. Tells when a run of
    // failed writes begins and when writing succeeds again after one.
    Change Offered(bool written);

    long long SamplesInFile() const { return m_inFile; }
    // The current or last gap: the samples of the file before it, and the
    // samples it lost.
    long long GapAfter() const { return m_gapAfter; }
    long long GapLost() const { return m_gapLost; }
    bool Failing() const { return m_failing; }

private:
    long long m_inFile = 0;
    long long m_gapAfter = 0;
    long long m_gapLost = 0;
    bool m_failing = false;
};

#endif // RECORDING_RECORDINGTALLY_H
