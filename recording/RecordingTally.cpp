#include "RecordingTally.h"

RecordingTally::Change RecordingTally::Offered(bool written)
{
    if (written) {
        ++m_inFile;
        if (!m_failing)
            return Change::None;
        m_failing = false;
        return Change::Resumed;
    }
    if (m_failing) {
        ++m_gapLost;
        return Change::None;
    }
    m_failing = true;
    m_gapAfter = m_inFile;
    m_gapLost = 1;
    return Change::StartedFailing;
}
