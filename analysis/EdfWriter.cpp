#include "EdfWriter.h"

#include "BoardLink.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <utility>

namespace {

// Times in the file are kept to 100 ns: the start's second, which the
// header cannot hold, and every onset and duration.
constexpr long long kUnitsPerSecond = 10000000;
constexpr int kDecimals = 7;
constexpr double kPowersOfTen[kDecimals + 1] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};

// EDF's header: 256 bytes, and 256 for each signal (Kemp et al. 1992).
constexpr std::size_t kHeaderBytes = 256;
constexpr int kSignals = 2; // the ECG and "EDF Annotations"
constexpr std::size_t kRecordsField = 236, kNumberField = 8;
// EDF+ dates its start dd.mm.yy: the years 1985 to 2084 (Kemp and Olivan 2003).
constexpr int kFirstYear = 1985, kLastYear = 2084;

// Each data record's bytes of annotations. One second of a recording of up
// to 10^8 s brings at most its time (20 bytes), five beats (the detector's
// refractory period is 200 ms) of the longest text (38 bytes each), a poor
// window's mark (42) and the last second's padding (51): 303 bytes. A
// second of more spills into the next records.
constexpr std::size_t kAnnotationBytes = 320;

// A TAL: "+onset", "\x15duration" if it has one, "\x14text\x14" and a 0
// byte; the time-keeping one of a data record has no text (Kemp and Olivan
// 2003, 2.2.2 to 2.2.4).
constexpr char kDurationMark = '\x15', kTextMark = '\x14';

constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// `scaled` / 10^decimals, without the zeros a fraction ends in.
std::string Decimal(long long scaled, int decimals)
{
    const bool negative = scaled < 0;
    std::string digits = std::to_string(negative ? -scaled : scaled);
    const auto places = static_cast<std::size_t>(decimals);
    if (digits.size() <= places)
        digits.insert(0, places + 1 - digits.size(), '0');
    std::string fraction = digits.substr(digits.size() - places);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return (negative ? "-" : "") + digits.substr(0, digits.size() - places) +
           (fraction.empty() ? "" : "." + fraction);
}

// A number in a header's 8 characters, to as many decimals as fit; empty
// when none do.
std::string NumberField(double value)
{
    for (int decimals = kDecimals; decimals >= 0; --decimals) {
        std::string text = Decimal(std::llround(value * kPowersOfTen[decimals]), decimals);
        if (text.size() <= kNumberField)
            return text;
    }
    return {};
}

std::string Seconds(long long units)
{
    return Decimal(units, kDecimals);
}

std::string TwoDigits(int value)
{
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// An ASCII field: the text, then spaces to its width.
std::string Field(const std::string& text, std::size_t width)
{
    std::string field = text.substr(0, width);
    field.resize(width, ' ');
    return field;
}

void Put(std::string* header, const std::string& text, std::size_t width)
{
    header->append(Field(text, width));
}

// A signal's fields in the header, each field of every signal in turn.
struct SignalFields {
    std::string label, transducer, unit, physicalMinimum, physicalMaximum, digitalMinimum, digitalMaximum,
        prefilter, samples, reserved;
};

SignalFields EcgFields(const EdfSettings& settings)
{
    // EDF+ labels a signal "<type> <where>"; readers take the type from it.
    const bool atElectrodes = settings.gain > 0;
    const double perCount = VoltsPerCount(settings.vref) * (atElectrodes ? 1000 / settings.gain : 1);
    const int lowest = atElectrodes ? -kAdcMidScale : 0;
    return {atElectrodes ? "ECG electrodes" : "ECG ADC input", "Launchpad 10-bit ADC", atElectrodes ? "mV" : "V",
            NumberField(lowest * perCount), NumberField((lowest + kAdcFullScale) * perCount), "0",
            std::to_string(kAdcFullScale), "None", std::to_string(settings.rate), ""};
}

// Its physical range only differs from the digital one, as EDF asks.
SignalFields AnnotationFields()
{
    return {"EDF Annotations", "", "", "-1", "1", "-32768", "32767", "", std::to_string(kAnnotationBytes / 2), ""};
}

// The header, its count of data records unknown (-1) until the end.
std::string HeaderOf(const EdfSettings& settings, const std::tm& local, const SignalFields& ecg)
{
    const std::string date = TwoDigits(local.tm_mday) + "-" + kMonths[local.tm_mon] + "-" +
                             std::to_string(local.tm_year + 1900);
    std::string header;
    Put(&header, "0", 8);
    // The anonymous patient: code, sex, birth date and name unknown; the
    // recording's hospital code and technician unknown, the equipment ours.
    Put(&header, "X X X X", 80);
    Put(&header, "Startdate " + date + " X X wxPennant" + (settings.startEstimated ? " start estimated from file time" : ""),
        80);
    Put(&header, TwoDigits(local.tm_mday) + "." + TwoDigits(local.tm_mon + 1) + "." + TwoDigits(local.tm_year % 100),
        8);
    Put(&header, TwoDigits(local.tm_hour) + "." + TwoDigits(local.tm_min) + "." + TwoDigits(local.tm_sec), 8);
    Put(&header, std::to_string(kHeaderBytes * (kSignals + 1)), 8);
    Put(&header, "EDF+C", 44); // continuous: no record is left out
    Put(&header, "-1", kNumberField);
    Put(&header, "1", 8); // a data record's seconds
    Put(&header, std::to_string(kSignals), 4);
    const SignalFields signals[kSignals] = {ecg, AnnotationFields()};
    const std::pair<std::string SignalFields::*, std::size_t> fields[] = {
        {&SignalFields::label, 16},          {&SignalFields::transducer, 80},
        {&SignalFields::unit, 8},            {&SignalFields::physicalMinimum, 8},
        {&SignalFields::physicalMaximum, 8}, {&SignalFields::digitalMinimum, 8},
        {&SignalFields::digitalMaximum, 8},  {&SignalFields::prefilter, 80},
        {&SignalFields::samples, 8},         {&SignalFields::reserved, 32}};
    for (const auto& [field, width] : fields)
        for (const SignalFields& signal : signals)
            Put(&header, signal.*field, width);
    return header;
}

// EDF+ stores 16-bit two's complement samples, the low byte first.
void PutSample(std::string* record, int sample)
{
    const auto value = static_cast<unsigned short>(static_cast<short>(sample));
    record->push_back(static_cast<char>(value & 0xFF));
    record->push_back(static_cast<char>(value >> 8));
}

bool SeekTo(std::FILE* file, long long offset)
{
#ifdef _WIN32
    return _fseeki64(file, offset, SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

} // namespace

EdfWriter::~EdfWriter()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

bool EdfWriter::Failed(std::string* error, const std::string& what)
{
    *error = "cannot write " + m_name + " as EDF+: " + what;
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
    return false;
}

bool EdfWriter::Open(const std::string& path, const std::string& name, const EdfSettings& settings,
                     std::string* error)
{
    m_name = name;
    m_settings = settings;
    m_record.clear();
    m_records = m_samples = 0;
    m_texts.clear();
    m_annotations.clear();
    // EDF keeps the local clock's time to the second; the first record's
    // time-keeping annotation, the rest.
    const long long start = std::llround(settings.start * kUnitsPerSecond);
    const long long whole = start / kUnitsPerSecond - (start % kUnitsPerSecond < 0 ? 1 : 0);
    m_subsecond = start - whole * kUnitsPerSecond;
    const auto seconds = static_cast<std::time_t>(whole);
    // The tool is one thread: localtime's own storage is safe to use.
    const std::tm* local = std::localtime(&seconds);
    if (local == nullptr || local->tm_year + 1900 < kFirstYear || local->tm_year + 1900 > kLastYear)
        return Failed(error, "its start lies outside EDF+'s years, " + std::to_string(kFirstYear) + " to " +
                                 std::to_string(kLastYear));
    const SignalFields ecg = EcgFields(settings);
    if (ecg.physicalMinimum.empty() || ecg.physicalMaximum.empty() || ecg.physicalMinimum == ecg.physicalMaximum)
        return Failed(error, "the signal's range in " + ecg.unit + " does not fit the header's 8 characters");
    m_header = HeaderOf(settings, *local, ecg);
    m_file = std::fopen(path.c_str(), "wb");
    if (m_file == nullptr)
        return Failed(error, std::strerror(errno));
    return WriteAt(0, m_header, error);
}

bool EdfWriter::Add(const int* samples, std::size_t count, std::string* error)
{
    for (std::size_t k = 0; k < count; ++k) {
        PutSample(&m_record, samples[k]);
        m_last = samples[k];
        ++m_samples;
        if (m_record.size() == 2 * static_cast<std::size_t>(m_settings.rate) && !WriteRecord(error))
            return false;
    }
    return true;
}

// The record's samples, and its time with room for its annotations, which
// are written at the end.
bool EdfWriter::WriteRecord(std::string* error)
{
    std::string annotations = TimeKeeping(m_records);
    annotations.resize(kAnnotationBytes, '\0');
    const bool written = std::fwrite(m_record.data(), 1, m_record.size(), m_file) == m_record.size() &&
                         std::fwrite(annotations.data(), 1, annotations.size(), m_file) == annotations.size();
    m_record.clear();
    ++m_records;
    return written || Failed(error, std::strerror(errno));
}

bool EdfWriter::WriteAt(long long offset, const std::string& bytes, std::string* error)
{
    const bool written =
        SeekTo(m_file, offset) && std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
    return written || Failed(error, std::strerror(errno));
}

long long EdfWriter::RecordOffset(std::size_t record) const
{
    return static_cast<long long>(m_header.size()) +
           static_cast<long long>(record) * (2LL * m_settings.rate + static_cast<long long>(kAnnotationBytes));
}

// How many seconds after the header's start the record begins.
std::string EdfWriter::TimeKeeping(std::size_t record) const
{
    return "+" + Seconds(static_cast<long long>(record) * kUnitsPerSecond + m_subsecond) + kTextMark + kTextMark +
           '\0';
}

std::string EdfWriter::TalOf(const Annotation& annotation) const
{
    std::string tal = "+" + Seconds(m_subsecond + annotation.onset);
    if (annotation.duration >= 0)
        tal += kDurationMark + Seconds(annotation.duration);
    return tal + kTextMark + m_texts[annotation.text] + kTextMark + '\0';
}

void EdfWriter::Annotate(double seconds, double duration, const char* text)
{
    const auto known = std::find(m_texts.begin(), m_texts.end(), text);
    const std::size_t index = static_cast<std::size_t>(known - m_texts.begin());
    if (known == m_texts.end())
        m_texts.emplace_back(text);
    m_annotations.push_back({std::llround(seconds * kUnitsPerSecond),
                             duration < 0 ? -1 : std::llround(duration * kUnitsPerSecond), index});
}

// Each annotation in the record of its onset, in the order of their
// onsets; one that finds the record full goes to the next.
bool EdfWriter::WriteAnnotations(std::string* error)
{
    std::stable_sort(m_annotations.begin(), m_annotations.end(),
                     [](const Annotation& a, const Annotation& b) { return a.onset < b.onset; });
    std::size_t record = 0;
    std::string held = TimeKeeping(0);
    // A record's time alone was written with its samples.
    auto put = [&] {
        if (held.size() == TimeKeeping(record).size())
            return true;
        held.resize(kAnnotationBytes, '\0');
        return WriteAt(RecordOffset(record) + 2LL * m_settings.rate, held, error);
    };
    for (const Annotation& annotation : m_annotations) {
        const std::string tal = TalOf(annotation);
        const auto own = std::min(static_cast<std::size_t>(annotation.onset / kUnitsPerSecond), m_records - 1);
        while (record < own || held.size() + tal.size() > kAnnotationBytes) {
            if (held.size() == TimeKeeping(record).size() && held.size() + tal.size() > kAnnotationBytes)
                return Failed(error, "an annotation, \"" + m_texts[annotation.text] + "\", is longer than a data "
                                     "record has room for");
            if (!put())
                return false;
            if (++record == m_records)
                return Failed(error, "more annotations than its " + std::to_string(m_records) + " s have room for");
            held = TimeKeeping(record);
        }
        held += tal;
    }
    return put();
}

bool EdfWriter::Close(std::string* error)
{
    if (m_file == nullptr)
        return Failed(error, "it is not open");
    if (!m_record.empty()) {
        const std::size_t recorded = m_record.size() / 2;
        const double padding = static_cast<double>(m_settings.rate - recorded) / m_settings.rate;
        Annotate(static_cast<double>(m_samples) / m_settings.rate, padding, "padding, not recorded");
        for (std::size_t k = recorded; k < static_cast<std::size_t>(m_settings.rate); ++k)
            PutSample(&m_record, m_last);
        if (!WriteRecord(error))
            return false;
    }
    if (m_records == 0)
        return Failed(error, "it holds no sample");
    std::string header = m_header;
    header.replace(kRecordsField, kNumberField, Field(std::to_string(m_records), kNumberField));
    if (!WriteAnnotations(error) || !WriteAt(0, header, error))
        return false;
    // A full disk may only show when the last bytes go.
    std::FILE* file = m_file;
    m_file = nullptr;
    const bool flushed = std::fflush(file) == 0;
    const std::string reason = std::strerror(errno);
    const bool closed = std::fclose(file) == 0;
    return (flushed && closed) || Failed(error, flushed ? std::strerror(errno) : reason);
}
