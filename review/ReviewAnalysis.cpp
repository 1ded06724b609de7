#include "ReviewAnalysis.h"

#include "ReviewFigures.h"

ReviewAnalysis::ReviewAnalysis(const ReviewRecording& recording, ReviewAnalysisTold told)
    : m_recording(recording), m_told(std::move(told)), m_thread([this] { Run(); })
{
}

ReviewAnalysis::~ReviewAnalysis()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_asked.notify_one();
    m_thread.join();
}

void ReviewAnalysis::AskStretch(double from, double to)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting = Asked{from, to};
    }
    m_asked.notify_one();
}

std::optional<ReviewAnalysis::Asked> ReviewAnalysis::NextAsked()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_asked.wait(lock, [this] { return m_stopping.load() || m_waiting.has_value(); });
    if (m_stopping)
        return std::nullopt;
    const Asked asked = *m_waiting;
    m_waiting.reset();
    return asked;
}

void ReviewAnalysis::Run()
{
    std::optional<ReviewFindings> whole = AnalyseWhole(m_recording, [this](double share) {
        m_told.progress(share);
        return GoingOn();
    });
    if (!whole)
        return;
    m_told.whole(std::move(*whole));
    // A stretch is given up for a newer one asked for meanwhile.
    const auto goingOn = [this](double) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return !m_stopping && !m_waiting.has_value();
    };
    while (const std::optional<Asked> asked = NextAsked()) {
        std::optional<std::vector<std::string>> lines = StretchLines(m_recording, asked->from, asked->to, goingOn);
        if (lines)
            m_told.stretch(asked->from, asked->to, std::move(*lines));
    }
}
