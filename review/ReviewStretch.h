// The stretch of the recording that the detail shows, in seconds, and how
// the keyboard moves it. The plot's mouse commands may take the view
// anywhere; a key brings it back within the recording.
#ifndef REVIEW_REVIEWSTRETCH_H
#define REVIEW_REVIEWSTRETCH_H

enum class ReviewMove {
    StepBack,    // a tenth of the stretch earlier
    StepOn,      // a tenth later
    PageBack,    // the stretch before
    PageOn,      // the stretch after
    ToStart,
    ToEnd,
    ZoomIn,      // about the centre
    ZoomOut
};

class ReviewStretch {
public:
    // A recording of `duration` seconds; the detail shows at least
    // `narrowest` seconds and zooms by `zoomFactor` a key.
    ReviewStretch(double duration, double narrowest, double zoomFactor);

    double From() const { return m_from; }
    double To() const { return m_to; }
    double Width() const { return m_to - m_from; }
    double Centre() const { return (m_from + m_to) / 2; }

    // What the detail shows now, however it came there.
    void Show(double from, double to);
    // The same width, centred on the time (within the recording).
    void CentreOn(double time);
    void Apply(ReviewMove move);

private:
    // Moved so as to lie within the recording, its width kept (cut to the
    // recording's when wider).
    void Place(double from, double width);

    double m_duration;
    double m_narrowest;
    double m_zoomFactor;
    double m_from = 0.0;
    double m_to;
};

#endif // REVIEW_REVIEWSTRETCH_H
