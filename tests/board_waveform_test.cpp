// The simulated board's waveforms, called directly.
#include "BoardWaveform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Board, WavesStayInTheAdcRange)
{
    for (WaveShape shape : {WaveShape::Sine, WaveShape::Square, WaveShape::Triangle, WaveShape::Ecg}) {
        WaveSettings settings;
        settings.shape = shape;
        settings.amplitude = 900; // clipped at both ends
        int low = 1023, high = 0;
        for (long long n = 0; n < 480; ++n) {
            const int s = WaveSample(settings, n);
            ASSERT_GE(s, 0);
            ASSERT_LE(s, 1023);
            low = std::min(low, s);
            high = std::max(high, s);
        }
        EXPECT_LT(low, high);
    }
    WaveSettings square;
    square.shape = WaveShape::Square;
    EXPECT_EQ(WaveSample(square, 0), 912);
    EXPECT_EQ(WaveSample(square, 130), 112); // past half of a 2 Hz period
    WaveShape shape;
    EXPECT_TRUE(ParseWaveShape("ecg", &shape));
    EXPECT_EQ(shape, WaveShape::Ecg);
    EXPECT_FALSE(ParseWaveShape("noise", &shape));
}

} // namespace
