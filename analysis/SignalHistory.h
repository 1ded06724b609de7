// The last stretch of a detector's signal, by sample index from the
// recording's start: a ring that a streaming detector looks back into.
#ifndef ANALYSIS_SIGNALHISTORY_H
#define ANALYSIS_SIGNALHISTORY_H

#include <cstddef>
#include <vector>

class SignalHistory {
public:
    explicit SignalHistory(std::size_t capacity) : m_values(capacity, 0.0) {}
    double& operator[](std::size_t i) { return m_values[i % m_values.size()]; }
    double operator[](std::size_t i) const { return m_values[i % m_values.size()]; }
    std::size_t Capacity() const { return m_values.size(); }

private:
    std::vector<double> m_values;
};

#endif // ANALYSIS_SIGNALHISTORY_H
