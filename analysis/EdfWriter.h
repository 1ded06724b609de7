// A recording written as EDF+, for the field's tools (EDFbrowser, MNE,
// biosig), from the format's two papers: Kemp, Varri, Rosa, Nielsen and
// Gade (1992), "A simple format for exchange of digitized polygraphic
// recordings", Electroenceph. Clin. Neurophysiol. 82: 391-393, and Kemp
// and Olivan (2003), "European data format 'plus' (EDF+)", Clin.
// Neurophysiol. 114: 1755-1761. One ECG signal of ADC counts, in mV at the
// electrodes when the front end's gain is known (mid-scale is 0 mV), else
// in V at the ADC's input (0 V to the reference); whole-second data
// records, the anonymous patient of the EDF+ convention, and one "EDF
// Annotations" signal holding the annotations (the beats, the poor
// windows, the pauses, the padding of a last part-second). The same bytes
// on every platform: no locale, no floating-point printing.
#ifndef ANALYSIS_EDFWRITER_H
#define ANALYSIS_EDFWRITER_H

#include "BoardLink.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

struct EdfSettings {
    int rate = static_cast<int>(kBoardSampleRate); // samples a second: a data record's samples
    double vref = kDefaultAdcReference;             // volts at full scale
    double gain = 0;    // the front end's voltage gain; 0 when not known
    double start = 0; // the first sample's time, in seconds since 1970 UTC
    bool startEstimated = false; // the start is a guess, which the file says
};

class EdfWriter {
public:
    EdfWriter() = default;
    ~EdfWriter();
    EdfWriter(const EdfWriter&) = delete;
    EdfWriter& operator=(const EdfWriter&) = delete;

    // Each call false, with the reason ("cannot write NAME as EDF+: ..."),
    // when the file cannot be written. The file at `path` is a regular file
    // (the header and the annotations are written last, in place), which
    // the reasons call `name`: the name it will take.
    bool Open(const std::string& path, const std::string& name, const EdfSettings& settings, std::string* error);
    bool Add(const int* samples, std::size_t count, std::string* error);
    // `seconds` (0 or more) from the first sample; a negative duration:
    // none. Kept until Close, which puts each in the data record of its
    // onset, or in the next with room when that one is full.
    void Annotate(double seconds, double duration, const char* text);
    // A last, partial second is filled with its last sample and annotated
    // "padding, not recorded" for as long as it lasts, so that the samples
    // read back are the recording's and the reader knows where it stopped.
    bool Close(std::string* error);

private:
    struct Annotation {
        long long onset;    // in 100 ns from the first sample
        long long duration; // in 100 ns; negative: none
        std::size_t text;   // in m_texts
    };

    bool Failed(std::string* error, const std::string& what);
    bool WriteRecord(std::string* error);
    bool WriteAt(long long offset, const std::string& bytes, std::string* error);
    bool WriteAnnotations(std::string* error);
    std::string TalOf(const Annotation& annotation) const;
    std::string TimeKeeping(std::size_t record) const;
    long long RecordOffset(std::size_t record) const;

    std::FILE* m_file = nullptr;
    std::string m_name; // in the reasons
    EdfSettings m_settings;
    std::string m_header; // its count of data records aside
    long long m_subsecond = 0; // the first sample after the header's whole second, in 100 ns
    std::string m_record;      // the data record being filled
    int m_last = 0;            // the last sample added
    std::size_t m_records = 0;
    std::size_t m_samples = 0;
    std::vector<std::string> m_texts;
    std::vector<Annotation> m_annotations;
};

#endif // ANALYSIS_EDFWRITER_H
