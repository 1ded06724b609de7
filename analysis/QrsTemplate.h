// The recording's usual QRS, so that every beat of that shape is timed at
// the same deflection of it. A QRS with two deflections of about one size
// (record 114's two S-like troughs, 37 ms apart) has its largest now at
// one, now at the other, from noise; timed at each beat's own largest, its
// beats would jump by the distance between the two, late on the reference
// labels and with a beat-to-beat variability made of the jumps. The usual
// QRS is the mean of the last beats like it; a beat like it is laid on it
// where their slopes correlate best, and timed at the deflection the usual
// QRS is timed at: its largest, until another is clearly taller. A beat
// unlike it (an ectopic beat, noise) is timed at its own largest
// deflection.
#ifndef ANALYSIS_QRSTEMPLATE_H
#define ANALYSIS_QRSTEMPLATE_H

#include <cstddef>
#include <optional>
#include <vector>

class QrsTemplate {
public:
    // `half`: the samples either side of a beat's anchor its shape covers.
    explicit QrsTemplate(std::size_t half);

    // For a beat whose deviations from its level are `deviations`, whose
    // anchor lies between `first` and `last` and whose own largest
    // deflection is at `own`: where in `deviations` the deflection the
    // usual QRS is timed at lies, when the beat is like it (nothing when it
    // is unlike, or the anchor's reach leaves no room for the shape). The
    // beat then becomes part of the usual QRS; the first beat, or one after
    // a run of beats unlike it, starts it anew.
    std::optional<std::size_t> Time(const std::vector<double>& deviations, std::size_t first, std::size_t last,
                                    std::size_t own);

private:
    struct Laid {
        std::size_t anchor;
        double correlation;
    };
    std::optional<Laid> BestLaid(const std::vector<double>& deviations, std::size_t first, std::size_t last) const;
    void Learn(const std::vector<double>& deviations, std::size_t anchor);
    std::size_t LargestExtreme() const;
    std::size_t ExtremeFrom(std::size_t i) const;

    std::size_t m_half;
    std::vector<double> m_shape;
    std::size_t m_learnt = 0, m_unlikeInARow = 0;
    // Where, from the anchor, the usual QRS's largest deflection lies.
    std::ptrdiff_t m_timedAt = 0;
};

#endif // ANALYSIS_QRSTEMPLATE_H
