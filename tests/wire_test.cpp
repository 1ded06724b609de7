// The wire format both ways and the PCM conversion, called directly.
#include "PcmSample.h"
#include "SampleDecoder.h"
#include "WireFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Samples that a sequence of polls gives, from the start state.
std::vector<int> Decode(const std::vector<std::string>& polls, SampleDecoderState* state = nullptr)
{
    SampleDecoderState fresh;
    SampleDecoderState& s = state != nullptr ? *state : fresh;
    std::vector<int> samples;
    for (const std::string& poll : polls) {
        const std::vector<int> got =
            DecodeSamples(s, reinterpret_cast<const unsigned char*>(poll.data()), poll.size());
        samples.insert(samples.end(), got.begin(), got.end());
    }
    return samples;
}

TEST(Decoder, ByteSequencesGiveTheirSamples)
{
    struct Case {
        const char* what;
        std::vector<std::string> polls;
        std::vector<int> samples;
    };
    const Case cases[] = {
        {"a pair", {"v3"}, {700}},
        {"lowest", {":)"}, {0}},
        {"mid-scale", {":1"}, {512}},
        {"highest", {"y8"}, {1023}},
        {"a pair split across two polls", {"v", "3"}, {700}},
        {"a high character alone repeats", {"v3", "3"}, {700, 700}},
        {"a high character first gives 0", {"3"}, {0}},
        {"the later low character wins", {"Av3"}, {700}},
        {"line ends repeat the sample", {"v3\r\n"}, {700, 700, 700}},
        {"'z' carries 0", {"z3"}, {640}},
        {"'9' is a high character carrying 0", {"v9"}, {60}},
        {"a space carries 7 as high bits", {"; "}, {7 * 64 + 1}},
        {"nothing", {"", ""}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.polls), c.samples) << c.what;
}

TEST(Decoder, StateSurvivesBetweenPollsAndEmptyPollsChangeNothing)
{
    SampleDecoderState state;
    EXPECT_EQ(Decode({"v"}, &state), std::vector<int>{});
    EXPECT_EQ(state.s_pendingBits, 60);
    EXPECT_EQ(state.s_lowSeen, 1);
    Decode({""}, &state);
    EXPECT_EQ(state.s_pendingBits, 60);
    EXPECT_EQ(state.s_lowSeen, 1);
    EXPECT_EQ(Decode({"3"}, &state), std::vector<int>{700});
    EXPECT_EQ(state.s_pendingBits, 0);
    EXPECT_EQ(state.s_lowSeen, 0);
    EXPECT_EQ(state.s_lastSample, 700.0f);
}

TEST(Decoder, ANewConnectionDropsThePendingLowCharacterOnly)
{
    SampleDecoderState state;
    EXPECT_EQ(Decode({"v3y"}, &state), std::vector<int>{700});
    ForgetPendingPair(state);
    EXPECT_EQ(Decode({"3"}, &state), std::vector<int>{700}) << "the last sample is repeated";
    EXPECT_EQ(Decode({":1"}, &state), std::vector<int>{512});
}

TEST(Decoder, EveryByteValueFallsInOneClass)
{
    for (int value = 0; value < 256; ++value) {
        SampleDecoderState state;
        state.s_lastSample = 5.0f;
        int sample = -1;
        const bool ended = DecodeWireByte(state, static_cast<unsigned char>(value), &sample);
        if (value > 0x39) {
            EXPECT_FALSE(ended) << value;
            EXPECT_EQ(state.s_pendingBits, (value - 0x3A) & 0x3F) << value;
            EXPECT_EQ(state.s_lowSeen, 1);
        } else {
            // With no low character before it, a high character repeats.
            EXPECT_TRUE(ended) << value;
            EXPECT_EQ(sample, 5) << value;
            SampleDecoderState paired;
            DecodeWireByte(paired, ':', &sample);
            DecodeWireByte(paired, static_cast<unsigned char>(value), &sample);
            EXPECT_EQ(sample, ((value - 0x29) & 0x0F) << 6) << value;
        }
    }
}

TEST(Wire, TheBoardSendsTheLowCharacterFirst)
{
    EXPECT_EQ(EncodeSamples({700, 0, 512, 1023}),
              (std::vector<unsigned char>{'v', '3', ':', ')', ':', '1', 'y', '8'}));
    EXPECT_TRUE(EncodeSamples({}).empty());
}

TEST(Wire, EveryEncodedSampleDecodesToItself)
{
    std::vector<int> all(1024);
    for (int sample = 0; sample < 1024; ++sample)
        all[static_cast<std::size_t>(sample)] = sample;
    const std::vector<unsigned char> wire = EncodeSamples(all);
    ASSERT_EQ(wire.size(), 2048u);
    SampleDecoderState state;
    EXPECT_EQ(DecodeSamples(state, wire.data(), wire.size()), all);
}

TEST(Pcm, SamplesBecomeSignedLittleEndianValues)
{
    struct Case {
        int sample;
        unsigned char low, high;
        int value;
    };
    for (const Case& c : {Case{0, 0x00, 0x80, -32768}, Case{1, 0x40, 0x80, -32704},
                          Case{511, 0xC0, 0xFF, -64}, Case{512, 0x00, 0x00, 0},
                          Case{700, 0x00, 0x2F, 12032}, Case{1023, 0xC0, 0x7F, 32704}}) {
        unsigned char bytes[2];
        const int pattern = PcmPattern(c.sample);
        PcmBytes(pattern, bytes);
        EXPECT_EQ(bytes[0], c.low) << c.sample;
        EXPECT_EQ(bytes[1], c.high) << c.sample;
        EXPECT_EQ(static_cast<int16_t>(bytes[0] | bytes[1] << 8), c.value) << c.sample;
    }
    for (int sample = 0; sample < 1024; ++sample) {
        int back = -1;
        ASSERT_TRUE(SampleOfPcmValue(static_cast<int16_t>(PcmPattern(sample)), &back));
        ASSERT_EQ(back, sample);
    }
    int unused = -1;
    EXPECT_FALSE(SampleOfPcmValue(1, &unused));
    EXPECT_FALSE(SampleOfPcmValue(-32703, &unused));
    EXPECT_EQ(PcmFileBytes({0, 512, 1023}),
              (std::vector<unsigned char>{0x00, 0x80, 0x00, 0x00, 0xC0, 0x7F}));
    for (int sample = 0; sample < 1024; ++sample) {
        const int pattern = PcmPattern(sample);
        ASSERT_EQ(static_cast<int16_t>(pattern), (sample - 512) * 64);
        // What the file receives reads back as the same sample.
        unsigned char bytes[2];
        PcmBytes(pattern, bytes);
        int back = -1;
        ASSERT_TRUE(SampleOfPcmValue(static_cast<int16_t>(bytes[0] | bytes[1] << 8), &back));
        ASSERT_EQ(back, sample);
    }
}

} // namespace
