#include "EdfWriter.h"

#include "BoardLink.h"

#include <edflib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// EDFlib's annotation times: units of 100 microseconds.
long long AnnotationTime(double seconds)
{
    return std::llround(seconds * 10000.0);
}

// EDFlib keeps one annotation a data record in each annotation signal.
// The detector takes at most 5 beats a second (its refractory period is
// 200 ms); a window's mark and the end's make six.
constexpr int kAnnotationSignals = 6;

// EDFlib tells a failed write of the file by errno alone.
std::string ReasonOf(int error, const char* otherwise)
{
    return error != 0 ? std::strerror(error) : otherwise;
}

} // namespace

EdfWriter::~EdfWriter()
{
    if (m_handle >= 0)
        edfclose_file(m_handle);
}

bool EdfWriter::Failed(std::string* error, const std::string& what)
{
    *error = "cannot write " + m_name + " as EDF+: " + what;
    if (m_handle >= 0)
        edfclose_file(m_handle);
    m_handle = -1;
    return false;
}

bool EdfWriter::Open(const std::string& path, const std::string& name, const EdfSettings& settings,
                     std::string* error)
{
    m_path = path;
    m_name = name;
    m_settings = settings;
    m_record.clear();
    m_samples = 0;
    m_records = 0;
    m_annotations = 0;
    errno = 0;
    m_handle = edfopen_file_writeonly(path.c_str(), EDFLIB_FILETYPE_EDFPLUS, 1);
    if (m_handle < 0)
        return Failed(error, ReasonOf(errno, "EDFlib refused to open it"));
    // EDF keeps the local clock's time, to 100 ns.
    const double whole = std::floor(settings.start);
    const auto seconds = static_cast<std::time_t>(whole);
    // The tool is one thread: localtime's own storage is safe to use.
    const std::tm* local = std::localtime(&seconds);
    if (local == nullptr)
        return Failed(error, "its start lies outside the clock's range");
    // EDF+ labels a signal "<type> <where>"; readers take the type from it.
    const bool atElectrodes = settings.gain > 0;
    const double millivolts = VoltsPerCount(settings.vref) / settings.gain * 1000;
    const bool set =
        edf_set_samplefrequency(m_handle, 0, settings.rate) == 0 &&
        edf_set_digital_minimum(m_handle, 0, 0) == 0 &&
        edf_set_digital_maximum(m_handle, 0, kAdcFullScale) == 0 &&
        edf_set_physical_minimum(m_handle, 0, atElectrodes ? -kAdcMidScale * millivolts : 0.0) == 0 &&
        edf_set_physical_maximum(m_handle, 0,
                                 atElectrodes ? (kAdcFullScale - kAdcMidScale) * millivolts : settings.vref) == 0 &&
        edf_set_physical_dimension(m_handle, 0, atElectrodes ? "mV" : "V") == 0 &&
        edf_set_label(m_handle, 0, atElectrodes ? "ECG electrodes" : "ECG ADC input") == 0 &&
        edf_set_transducer(m_handle, 0, "Launchpad 10-bit ADC") == 0 &&
        edf_set_prefilter(m_handle, 0, "None") == 0 &&
        edf_set_equipment(m_handle, "wxPennant") == 0 &&
        (!settings.startEstimated ||
         edf_set_recording_additional(m_handle, "start estimated from file time") == 0) &&
        edf_set_number_of_annotation_signals(m_handle, kAnnotationSignals) == 0 &&
        edf_set_startdatetime(m_handle, local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
                              local->tm_hour, local->tm_min, local->tm_sec) == 0 &&
        edf_set_subsecond_starttime(m_handle, static_cast<int>(std::lround((settings.start - whole) * 1e7)) % 10000000) == 0;
    if (!set)
        return Failed(error, "the start (EDF+ takes 1985 to 2084) or the signal's settings were refused");
    return true;
}

bool EdfWriter::Add(const int* samples, std::size_t count, std::string* error)
{
    for (std::size_t k = 0; k < count; ++k) {
        m_record.push_back(static_cast<short>(samples[k]));
        ++m_samples;
        if (m_record.size() == static_cast<std::size_t>(m_settings.rate) && !WriteRecord(error))
            return false;
    }
    return true;
}

bool EdfWriter::WriteRecord(std::string* error)
{
    errno = 0;
    const int written = edfwrite_digital_short_samples(m_handle, m_record.data());
    m_record.clear();
    ++m_records;
    return (written == 0 && errno == 0) || Failed(error, ReasonOf(errno, "EDFlib refused a data record"));
}

bool EdfWriter::Annotate(double seconds, double duration, const char* text, std::string* error)
{
    // Room in the records written by the end; a short stretch of noise
    // could bring more than a file of a few seconds has.
    const std::size_t records = (m_samples + m_settings.rate - 1) / static_cast<std::size_t>(m_settings.rate);
    if (++m_annotations > std::max<std::size_t>(records, 1) * kAnnotationSignals)
        return Failed(error, "more annotations than its " + std::to_string(records) + " s have room for");
    const long long length = duration < 0 ? -1 : AnnotationTime(duration);
    return edfwrite_annotation_utf8(m_handle, AnnotationTime(seconds), length, text) == 0 ||
           Failed(error, "EDFlib refused an annotation");
}

bool EdfWriter::Close(std::string* error)
{
    if (!m_record.empty()) {
        const double padding = static_cast<double>(m_settings.rate - m_record.size()) / m_settings.rate;
        if (!Annotate(static_cast<double>(m_samples) / m_settings.rate, padding, "padding, not recorded", error))
            return false;
        m_record.resize(static_cast<std::size_t>(m_settings.rate), m_record.back());
        if (!WriteRecord(error))
            return false;
    }
    const int handle = m_handle;
    m_handle = -1;
    errno = 0;
    if (edfclose_file(handle) != 0 || errno != 0)
        return Failed(error, ReasonOf(errno, "EDFlib could not close it"));
    return ReadsBackWhole(error);
}

// What EDFlib reads of the file is what was written: its header and every
// data record.
bool EdfWriter::ReadsBackWhole(std::string* error)
{
    edf_hdr_struct header;
    errno = 0;
    if (edfopen_file_readonly(m_path.c_str(), &header, EDFLIB_DO_NOT_READ_ANNOTATIONS) != 0)
        return Failed(error, "the file read back is not whole (" + ReasonOf(errno, "EDFlib rejects it") + ")");
    edfclose_file(header.handle);
    if (header.datarecords_in_file != static_cast<long long>(m_records))
        return Failed(error, "the file read back holds " + std::to_string(header.datarecords_in_file) +
                                 " of its " + std::to_string(m_records) + " data records");
    return true;
}
