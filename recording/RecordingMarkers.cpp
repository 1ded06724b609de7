/*
 * Keeps a recording's markers in a CSV file beside it, in memory sorted by time. Load reads the
 * whole file and hands its bytes to Parse, which splits them into records, checks each as a marker
 * and sorts the result. Add puts a marker in its place in the list and has Save write the complete
 * file again from Text. Both ways in share one set of checks, so a marker that Parse would refuse
 * for its value is not added either. Reasons come back as text, and an empty one means success.
 */
#include "RecordingMarkers.h"

#include "RecordingFileSystem.h"
#include "CsvField.h"
#include "Utf8Text.h"
#include "WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Text writes this line and Parse's error quotes it, but Parse compares against its own list of
// the three names: change both together.
constexpr char kHeader[] = "seconds,number,text";
constexpr char kEnding[] = ".pcm";
constexpr char kMarkersEnding[] = "-markers.csv";
// What a spreadsheet puts before a UTF-8 file's first line.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool EndsWithPcm(const std::string& path)
{
    // sizeof counts the terminating null, so 1 comes off: 4 characters for ".pcm".
    const std::size_t length = sizeof kEnding - 1;
    if (path.size() <= length)
        return false;
    std::string ending = path.substr(path.size() - length);
    // Only ASCII letters are lowered, whatever the locale, so "run.PCM" counts as well.
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    // The length check above guarantees a character here. A file called just ".pcm" in a folder
    // has no stem, so it does not count as having the ending.
    const char before = path[path.size() - length - 1];
    return ending == kEnding && before != '/' && before != '\\';
}

// One record of the text from `*at`, its fields unquoted; `*line` counts
// the lines it spans. "" when read, else why not.
std::string ReadRecord(const std::string& text, std::size_t* at, int* line, std::vector<std::string>* fields)
{
    fields->assign(1, "");
    bool quoted = false, closed = false;
    // k is the caller's position itself, so the next call goes on where this one stopped.
    for (std::size_t& k = *at; k < text.size(); ++k) {
        const char c = text[k];
        // A doubled quote must be tested before a single one, or the first of the pair would close
        // the field. The field "say ""hi""" in the file gives: say "hi".
        if (quoted && c == '"' && k + 1 < text.size() && text[k + 1] == '"') {
            fields->back() += '"';
            ++k;
        } else if (quoted && c == '"') {
            quoted = false;
            // After the closing quote only a comma or a line's end may follow; anything else is
            // refused below.
            closed = true;
        } else if (quoted) {
            *line += c == '\n';
            fields->back() += c;
        } else if (c == ',') {
            fields->emplace_back();
            closed = false;
        } else if (c == '\n') {
            // Steps past the newline, which the loop's own increment would not do after a return.
            ++k;
            ++*line;
            return "";
        } else if (closed) {
            return "text after a closing quote";
        } else if (c == '"' && fields->back().empty()) {
            quoted = true;
        } else if (c == '"') {
            return "a quote inside a field that does not begin with one";
        } else {
            fields->back() += c;
        }
    }
    // The text may end without a newline: the last record still counts, unless a quote is open.
    return quoted ? "a quote opened and not closed" : "";
}

// Seconds as the file writes them: digits, and a point and digits, whatever
// the locale's decimal sign.
bool ReadSeconds(const std::string& field, double* seconds)
{
    const std::size_t point = field.find('.');
    const auto digits = [&](std::size_t from, std::size_t to) {
        return to > from &&
               std::all_of(field.begin() + from, field.begin() + to, [](char c) { return c >= '0' && c <= '9'; });
    };
    // Checked before from_chars, which alone would also take "-1", "1e3" or "5.". Here "62" and
    // "62.500" pass, while ".5" and "62." do not.
    if (!digits(0, std::min(point, field.size())) || (point != std::string::npos && !digits(point + 1, field.size())))
        return false;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), *seconds);
    return error == std::errc() && end == field.data() + field.size() && std::isfinite(*seconds);
}

bool HoldsControl(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, the bytes of non-ASCII UTF-8 are negative and would all pass for
        // control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F;
    });
}

// Why the marker cannot be one of the file's; "" when it can.
std::string WhyNotAMarker(const RecordingMarker& marker)
{
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with negative times.
    if (!(marker.seconds >= 0) || !std::isfinite(marker.seconds))
        return "its time is not seconds from the recording's start";
    if (marker.number < 0 || marker.number > 9)
        return "its number is not 0 to 9";
    if (marker.number == 0 && marker.text.empty())
        return "a marker numbered 0 has a text, and this one has none";
    if (ValidUtf8(marker.text) != marker.text)
        return "the text is not UTF-8 (a spreadsheet saves it as \"CSV UTF-8\")";
    if (HoldsControl(marker.text))
        return "the text holds a control character";
    return "";
}

// One marker of the record's fields; "" when it is one, else why not.
std::string MarkerOf(const std::vector<std::string>& fields, RecordingMarker* marker)
{
    if (fields.size() != 3)
        return std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
               " where a marker has 3 (seconds,number,text)";
    if (!ReadSeconds(fields[0], &marker->seconds))
        return "the time \"" + fields[0] + "\" is not seconds from the recording's start (such as 62.500)";
    if (fields[1].size() != 1 || fields[1][0] < '0' || fields[1][0] > '9')
        return "the number \"" + fields[1] + "\" is not 0 to 9";
    marker->number = fields[1][0] - '0';
    marker->text = fields[2];
    return WhyNotAMarker(*marker);
}

void SortInTime(std::vector<RecordingMarker>* markers)
{
    // Stable, so markers at the same time keep the order they have in the file.
    std::stable_sort(markers->begin(), markers->end(),
                     [](const RecordingMarker& a, const RecordingMarker& b) { return a.seconds < b.seconds; });
}

} // namespace

RecordingMarkers::RecordingMarkers(const std::string& recordingPath) : m_path(PathFor(recordingPath)) {}

std::string RecordingMarkers::PathFor(const std::string& recordingPath)
{
    // "run.pcm" gives "run-markers.csv"; a path without the ending keeps its whole name, so
    // "run.raw" gives "run.raw-markers.csv".
    const std::size_t stem = recordingPath.size() - (EndsWithPcm(recordingPath) ? sizeof kEnding - 1 : 0);
    return recordingPath.substr(0, stem) + kMarkersEnding;
}

std::string RecordingMarkers::Parse(const std::string& bytes, const std::string& path,
                                    std::vector<RecordingMarker>* markers)
{
    markers->clear();
    // A file saved on Windows, or by a spreadsheet there, ends its lines so.
    std::string text;
    const std::size_t start = bytes.rfind(kByteOrderMark, 0) == 0 ? sizeof kByteOrderMark - 1 : 0;
    // Only a carriage return directly before a newline is dropped, inside quoted fields too. One
    // standing alone stays and is refused later as a control character.
    for (std::size_t k = start; k < bytes.size(); ++k)
        if (bytes[k] != '\r' || k + 1 >= bytes.size() || bytes[k + 1] != '\n')
            text += bytes[k];
    std::vector<std::string> fields;
    std::size_t at = 0;
    int line = 1, first = 1; // the line the record being read begins on
    std::string why = ReadRecord(text, &at, &line, &fields);
    // Text of no bytes reads as one empty field, so an empty file fails here, unlike a missing
    // one, which Load accepts.
    if (why.empty() && fields != std::vector<std::string>{"seconds", "number", "text"})
        why = std::string("the first line is not ") + kHeader;
    while (why.empty() && at < text.size()) {
        first = line;
        why = ReadRecord(text, &at, &line, &fields);
        if (why.empty() && fields.size() == 1 && fields[0].empty())
            continue; // an empty line
        RecordingMarker marker;
        if (why.empty())
            why = MarkerOf(fields, &marker);
        if (why.empty())
            markers->push_back(marker);
    }
    if (!why.empty()) {
        // All or nothing: one bad record leaves no markers, not those read before it.
        markers->clear();
        return path + ": line " + std::to_string(first) + ": " + why;
    }
    SortInTime(markers);
    return "";
}

std::string RecordingMarkers::Text(const std::vector<RecordingMarker>& markers)
{
    std::string text = std::string(kHeader) + "\n";
    for (const RecordingMarker& marker : markers) {
        char seconds[64];
        // Always a point and three decimals, whatever the locale, as ReadSeconds expects: 62.5
        // becomes "62.500". Finer fractions are rounded away in the file.
        const auto written =
            std::to_chars(seconds, seconds + sizeof seconds, marker.seconds, std::chars_format::fixed, 3);
        text += std::string(seconds, written.ptr) + "," + std::to_string(marker.number) + "," + CsvField(marker.text) +
                "\n";
    }
    return text;
}

std::string RecordingMarkers::Load()
{
    m_markers.clear();
    recording_fs::Descriptor file;
    // Opened without waiting, so that a pipe at the path cannot hold up the call before its kind
    // is checked and refused.
    file.Reset(recording_fs::Open(m_path, false));
    // No file yet means no markers, which is not an error.
    if (file.Get() < 0)
        return errno == ENOENT ? "" : m_path + ": cannot be read: " + std::strerror(errno);
    recording_fs::Kind kind;
    unsigned long long size = 0;
    if (!recording_fs::KindOf(file.Get(), &kind, &size))
        return m_path + ": cannot be read: " + std::strerror(errno);
    if (kind != recording_fs::Kind::Regular)
        return m_path + ": " + (kind == recording_fs::Kind::Folder ? "a folder" : "not a regular file") +
               ", not a markers file";
    std::string bytes;
    unsigned char buffer[4096];
    for (long long got; (got = recording_fs::Read(file.Get(), buffer, sizeof buffer)) != 0;) {
        if (got < 0)
            return m_path + ": cannot be read: " + std::strerror(errno);
        bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got));
    }
    return Parse(bytes, m_path, &m_markers);
}

bool RecordingMarkers::Add(const RecordingMarker& marker, std::string* why)
{
    // The place after any marker with the same time, matching the stable sort of a later load:
    // adding 2 to times 1, 2, 3 inserts before the 3. It stays valid because nothing changes the
    // list before the insert.
    const auto place = std::upper_bound(m_markers.begin(), m_markers.end(), marker.seconds,
                                        [](double seconds, const RecordingMarker& m) { return seconds < m.seconds; });
    const std::string refused = WhyNotAMarker(marker);
    if (!refused.empty()) {
        *why = "cannot add a marker to " + m_path + ": " + refused;
        return false;
    }
    m_markers.insert(place, marker);
    return Save(why);
}

bool RecordingMarkers::Save(std::string* why) const
{
    return WriteTextWhole(m_path, Text(m_markers), why);
}
