// A second-order section of the audio EQ cookbook (Bristow-Johnson): a
// Butterworth low-pass or high-pass at a cutoff, run a sample at a time.
#ifndef ANALYSIS_BIQUAD_H
#define ANALYSIS_BIQUAD_H

class Biquad {
public:
    enum class Pass { Low, High };
    Biquad(Pass pass, double cutoff, double rate);
    // Inline: the detectors run several a sample.
    double operator()(double x)
    {
        const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_b0, m_b1, m_b2, m_a1, m_a2;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

#endif // ANALYSIS_BIQUAD_H
