#include "ReviewStretch.h"

#include <algorithm>

namespace {

// An arrow key moves the trace by this part of the stretch.
constexpr double kStep = 0.1;

} // namespace

ReviewStretch::ReviewStretch(double duration, double narrowest, double zoomFactor)
    : m_duration(duration), m_narrowest(std::min(narrowest, duration)), m_zoomFactor(zoomFactor),
      m_to(duration)
{
}

void ReviewStretch::Show(double from, double to)
{
    m_from = from;
    m_to = to;
}

void ReviewStretch::CentreOn(double time)
{
    Place(time - Width() / 2, Width());
}

void ReviewStretch::Apply(ReviewMove move)
{
    const double width = Width();
    switch (move) {
    case ReviewMove::StepBack:
        Place(m_from - kStep * width, width);
        break;
    case ReviewMove::StepOn:
        Place(m_from + kStep * width, width);
        break;
    case ReviewMove::PageBack:
        Place(m_from - width, width);
        break;
    case ReviewMove::PageOn:
        Place(m_from + width, width);
        break;
    case ReviewMove::ToStart:
        Place(0.0, width);
        break;
    case ReviewMove::ToEnd:
        Place(m_duration - width, width);
        break;
    case ReviewMove::ZoomIn:
    case ReviewMove::ZoomOut: {
        const double factor = move == ReviewMove::ZoomIn ? 1 / m_zoomFactor : m_zoomFactor;
        const double zoomed = std::clamp(width * factor, m_narrowest, m_duration);
        Place(Centre() - zoomed / 2, zoomed);
        break;
    }
    }
}

void ReviewStretch::Place(double from, double width)
{
    width = std::min(width, m_duration);
    m_from = std::clamp(from, 0.0, m_duration - width);
    m_to = m_from + width;
}
