#include "MarkedSegments.h"

#include "AnalyzeStop.h"
#include "PcmFile.h"

#include <algorithm>
#include <cmath>

namespace {

// A report's label of a typed text: so many characters at most.
constexpr std::size_t kLabelCharacters = 12;
// An EDF+ annotation's text, at most: with its time it fits in a data
// record's 320 bytes beside the beats of that second.
constexpr std::size_t kAnnotationBytes = 160;

// The text on one line.
std::string OneLine(std::string text)
{
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\t'; }, ' ');
    return text;
}

// The first `characters` characters of UTF-8 text.
std::string Beginning(const std::string& text, std::size_t characters)
{
    std::size_t at = 0;
    for (std::size_t taken = 0; at < text.size(); ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && taken++ == characters)
            break;
    return text.substr(0, at);
}

// At most `bytes` of UTF-8 text, cut where a character starts.
std::string CutTo(const std::string& text, std::size_t bytes)
{
    std::size_t keep = std::min(bytes, text.size());
    while (keep > 0 && keep < text.size() && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
        --keep;
    return text.substr(0, keep);
}

// Where a segment's end is: "marker 3 at 1:32", or the stretch's own end.
std::string EndName(const RecordingMarker* marker, std::size_t sample, double rate)
{
    const std::string at = Clock(static_cast<double>(sample) / rate);
    return marker == nullptr ? at : MarkerName(*marker) + " at " + at;
}

} // namespace

std::vector<RecordingMarker> MarkersBeside(const std::string& recording, std::string* why)
{
    RecordingMarkers markers(recording);
    *why = markers.Load();
    if (!why->empty())
        *why = "without markers: " + *why;
    return markers.Markers();
}

std::string MarkerName(const RecordingMarker& marker)
{
    const std::string text = marker.text.empty() ? "" : "'" + OneLine(marker.text) + "'";
    if (marker.number == 0)
        return "marker " + text;
    return "marker " + std::to_string(marker.number) + (text.empty() ? "" : " " + text);
}

std::string MarkerAnnotation(const RecordingMarker& marker)
{
    return marker.text.empty() ? "marker " + std::to_string(marker.number)
                               : CutTo(OneLine(marker.text), kAnnotationBytes);
}

std::string MarkerLabel(const RecordingMarker& marker)
{
    if (marker.number > 0)
        return std::to_string(marker.number);
    const std::string text = OneLine(marker.text);
    const std::string label = Beginning(text, kLabelCharacters);
    return label.size() < text.size() ? label + "\u2026" : label;
}

bool InStretch(const RecordingMarker& marker, const Stretch& stretch, double rate)
{
    const double at = marker.seconds * rate;
    return at >= static_cast<double>(stretch.from) && at < static_cast<double>(stretch.to);
}

std::vector<MarkedSegment> SegmentsOf(const std::vector<RecordingMarker>& markers, const Stretch& stretch,
                                      double rate)
{
    std::vector<MarkedSegment> segments;
    const RecordingMarker* first = nullptr;
    std::size_t from = stretch.from;
    const auto cut = [&](const RecordingMarker* last, std::size_t to) {
        if (to > from) {
            MarkedSegment segment;
            segment.first = first;
            segment.last = last;
            segment.samples = {from, to};
            segments.push_back(std::move(segment));
        }
        first = last;
        from = to;
    };
    for (const RecordingMarker& marker : markers)
        if (InStretch(marker, stretch, rate))
            cut(&marker, static_cast<std::size_t>(std::lround(marker.seconds * rate)));
    if (first != nullptr)
        cut(nullptr, stretch.to);
    return segments;
}

bool ReadSegments(const Options& options, const std::string& file, std::vector<MarkedSegment>* segments,
                  std::string* why)
{
    for (MarkedSegment& segment : *segments) {
        PcmFileReader reader;
        if (!reader.Open(file, why))
            return false;
        segment.figures = std::make_unique<RecordingFigures>(options.rate, segment.samples.from);
        const auto add = [&](std::size_t, const std::vector<int>& block) {
            segment.figures->Add(block);
            return !StopAsked();
        };
        if (!reader.ReadStretch(segment.samples.from, segment.samples.to, add, why))
            return false;
        Lines unused;
        segment.figures->Finish(options, &unused);
    }
    return true;
}

void AddSegmentLines(const std::vector<MarkedSegment>& segments, double rate, Lines* lines)
{
    for (const MarkedSegment& segment : segments) {
        const double seconds = static_cast<double>(segment.samples.to - segment.samples.from) / rate;
        lines->push_back("from " + EndName(segment.first, segment.samples.from, rate) + " to " +
                         EndName(segment.last, segment.samples.to, rate) + " (" + Span(seconds) +
                         "): " + StretchHeartFigures(segment.figures->heart));
    }
}
