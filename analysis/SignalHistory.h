// The last stretch of a signal, by sample index from the recording's
// start: a ring that a streaming detector, or a live view, looks back
// into.
#ifndef ANALYSIS_SIGNALHISTORY_H
#define ANALYSIS_SIGNALHISTORY_H

#include <cstddef>
#include <vector>

// It keeps at least the samples asked for, as many as the next power of
// two: the detectors read it several times a sample, and a mask is cheaper
// than a division.
template <typename Value>
class RingHistory {
public:
    explicit RingHistory(std::size_t capacity) : m_values(RoundedUp(capacity), Value()), m_mask(m_values.size() - 1)
    {
    }
    Value& operator[](std::size_t i) { return m_values[i & m_mask]; }
    Value operator[](std::size_t i) const { return m_values[i & m_mask]; }
    std::size_t Capacity() const { return m_values.size(); }

private:
    static std::size_t RoundedUp(std::size_t capacity)
    {
        std::size_t size = 1;
        while (size < capacity)
            size *= 2;
        return size;
    }

    std::vector<Value> m_values;
    std::size_t m_mask;
};

using SignalHistory = RingHistory<double>;

#endif // ANALYSIS_SIGNALHISTORY_H
