#include "Biquad.h"

#include <cmath>

Biquad::Biquad(Pass pass, double cutoff, double rate)
{
    const bool low = pass == Pass::Low;
    const double w = 2.0 * M_PI * cutoff / rate;
    const double alpha = std::sin(w) / (2.0 * M_SQRT1_2);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    m_b1 = (low ? 1.0 - c : -(1.0 + c)) / a0;
    m_b0 = m_b2 = (low ? (1.0 - c) / 2.0 : (1.0 + c) / 2.0) / a0;
    m_a1 = -2.0 * c / a0;
    m_a2 = (1.0 - alpha) / a0;
}
