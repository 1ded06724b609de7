#include "RecordingFigures.h"

#include "MarkedSegments.h"
#include "ReportFile.h"

bool WriteReportOf(const Options& options, const std::string& file, const std::string& path, const Stretch& stretch,
                   std::size_t samples, const RecordingFigures& figures, const Lines& lines,
                   const std::vector<RecordingMarker>& markers, std::string* why)
{
    ReportRequest request;
    request.recording = file;
    request.path = path;
    request.rate = options.rate;
    request.vref = options.vref;
    request.gain = options.gain;
    request.from = stretch.from;
    request.to = stretch.to;
    request.samples = samples;
    request.strip = options.strip;
    for (const RecordingMarker& marker : markers)
        request.marks.push_back({marker.seconds, MarkerLabel(marker)});
    return StartOf(options, file, samples, &request.start, &request.startEstimated, why) &&
           WriteRecordingReport(request, figures.quality, figures.heart, lines, why);
}
