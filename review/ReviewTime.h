// Times of a recording as the review window writes them: seconds for a
// short recording, h:mm:ss for a long one.
#ifndef REVIEW_REVIEWTIME_H
#define REVIEW_REVIEWTIME_H

#include <string>

// Recordings at least this long (seconds) are timed in h:mm:ss.
constexpr double kClockTimedRecording = 60.0;

// The time into a recording of `duration` seconds, with `decimals` digits
// after the seconds' point: "12.5 s" or "0:12:30.0".
std::string ReviewTimeText(double seconds, double duration, int decimals);

// A round step between time labels (1, 2, 5, 10, 15, 30 seconds, minutes,
// then 1, 2, 3, 6, 12, 24 hours) that puts labels at least `spacing`
// pixels apart when `pixels` show `span` seconds.
double ReviewTimeStep(double span, double pixels, double spacing);

#endif // REVIEW_REVIEWTIME_H
