// A recording written as EDF+ through EDFlib, for the field's tools
// (EDFbrowser, MNE, biosig): one ECG signal of ADC counts, in mV at the
// electrodes when the front end's gain is known (mid-scale is 0 mV), else
// in V at the ADC's input (0 V to the reference); whole-second data
// records, the anonymous patient of the EDF+ convention, and annotations
// (the beats, the poor windows, the padding of a last part-second).
#ifndef ANALYSIS_EDFWRITER_H
#define ANALYSIS_EDFWRITER_H

#include "BoardLink.h"

#include <cstddef>
#include <string>
#include <vector>

struct EdfSettings {
    int rate = static_cast<int>(kBoardSampleRate); // samples a second: a data record's samples
    double vref = kDefaultAdcReference;             // volts at full scale
    double gain = 0;    // the front end's voltage gain; 0 when not known
    double start = 0; // the first sample's time, in seconds since 1970 UTC
    bool startEstimated = false; // the start is a guess, which the file says
};

// The file is read back once it is written: a full disk that leaves half a
// file, or records EDFlib dropped, is a failure.
class EdfWriter {
public:
    EdfWriter() = default;
    ~EdfWriter();
    EdfWriter(const EdfWriter&) = delete;
    EdfWriter& operator=(const EdfWriter&) = delete;

    // Each call false, with the reason ("cannot write NAME as EDF+: ..."),
    // when the file cannot be written. The file at `path` is a regular file
    // (EDFlib goes back to the header at the end), which the reasons call
    // `name`: the name it will take.
    bool Open(const std::string& path, const std::string& name, const EdfSettings& settings, std::string* error);
    bool Add(const int* samples, std::size_t count, std::string* error);
    // seconds from the first sample; a negative duration: none.
    bool Annotate(double seconds, double duration, const char* text, std::string* error);
    // A last, partial second is filled with its last sample and annotated
    // "padding, not recorded" for as long as it lasts, so that the samples
    // read back are the recording's and the reader knows where it stopped. The file is read
    // back.
    bool Close(std::string* error);

private:
    bool Failed(std::string* error, const std::string& what);
    bool WriteRecord(std::string* error);
    bool ReadsBackWhole(std::string* error);

    int m_handle = -1;
    std::string m_path;
    std::string m_name; // in the reasons
    std::size_t m_records = 0;
    EdfSettings m_settings;
    std::vector<short> m_record;
    std::size_t m_samples = 0;
    std::size_t m_annotations = 0;
};

#endif // ANALYSIS_EDFWRITER_H
