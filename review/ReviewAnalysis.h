// The analysis of a recording on a thread of its own while the window
// answers: the whole recording first, with its progress told, then the
// figures of each stretch asked for (the latest asked only, when several
// wait). What it tells, it tells on its own thread: the window's handlers
// pass it on to the toolkit's thread themselves.
#ifndef REVIEW_REVIEWANALYSIS_H
#define REVIEW_REVIEWANALYSIS_H

#include "ReviewFindings.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class ReviewRecording;

struct ReviewAnalysisTold {
    std::function<void(double share)> progress;
    std::function<void(ReviewFindings findings)> whole;
    std::function<void(double from, double to, std::vector<std::string> lines)> stretch;
};

class ReviewAnalysis {
public:
    // Starts at once; the recording must outlive the analysis.
    ReviewAnalysis(const ReviewRecording& recording, ReviewAnalysisTold told);
    // Stops the analysis where it is, and waits for its thread.
    ~ReviewAnalysis();
    ReviewAnalysis(const ReviewAnalysis&) = delete;
    ReviewAnalysis& operator=(const ReviewAnalysis&) = delete;

    // The figures of from..to seconds, once the whole recording's are told.
    void AskStretch(double from, double to);

private:
    struct Asked {
        double from, to;
    };
    void Run();
    // The next stretch asked for; none once stopping.
    std::optional<Asked> NextAsked();
    bool GoingOn() const { return !m_stopping.load(); }

    const ReviewRecording& m_recording;
    ReviewAnalysisTold m_told;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::condition_variable m_asked;
    std::optional<Asked> m_waiting; // under m_mutex
    std::thread m_thread;           // last: started once the rest is ready
};

#endif // REVIEW_REVIEWANALYSIS_H
