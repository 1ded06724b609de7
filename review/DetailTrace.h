// The points the detail plot draws for the view it shows: every sample
// when they are few enough to tell apart, else the least and greatest
// sample of each pixel column (from the pyramid), so that a view of hours
// costs no more than one of seconds.
#ifndef REVIEW_DETAILTRACE_H
#define REVIEW_DETAILTRACE_H

#include <vector>

class ReviewRecording;
class mpViewport;

// More samples a column than this and the columns are drawn instead.
constexpr double kSamplesPerColumnDrawn = 2.0;

// Times in seconds and values in counts; the samples just outside the view
// too, so that the line runs to both edges.
void DetailTrace(const ReviewRecording& recording, const mpViewport& view, std::vector<double>* xs,
                 std::vector<double>* ys);

#endif // REVIEW_DETAILTRACE_H
