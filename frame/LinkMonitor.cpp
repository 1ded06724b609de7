#include "LinkMonitor.h"

void LinkMonitor::Opened(Clock::time_point now)
{
    m_watching = true;
    m_silenceTold = false;
    m_lastData = now;
}

void LinkMonitor::Closed()
{
    m_watching = false;
}

LinkMonitor::Event LinkMonitor::AfterPoll(bool stillOpen, int received, Clock::time_point now)
{
    if (!m_watching)
        return Event::None;
    if (!stillOpen) {
        m_watching = false;
        return Event::HungUp;
    }
    if (received > 0) {
        m_lastData = now;
        if (!m_silenceTold)
            return Event::None;
        m_silenceTold = false;
        return Event::DataAgain;
    }
    if (m_silenceTold || now - m_lastData < m_silenceLimit)
        return Event::None;
    m_silenceTold = true;
    return Event::Silent;
}
