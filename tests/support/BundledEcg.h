// The bundled ECG, the first 15 minutes of MIT-BIH record 100 as the board
// would have recorded it, with the database's reference beats
// (tests/data/ecg/README.md); and the board's rate, at which it and every
// recording of the board's come.
#ifndef TESTS_SUPPORT_BUNDLEDECG_H
#define TESTS_SUPPORT_BUNDLEDECG_H

#include <cstddef>
#include <string>
#include <vector>

// The board's samples a second at 9600 baud.
constexpr double kBoardRate = 480.0;
// As many samples, a second of the board's.
constexpr std::size_t kBoardSecond = 480;

// The recording's name, the stem of its files and of what the tool names
// after it, and its PCM file.
extern const char kBundledEcgName[];
extern const char kBundledEcgPath[];

struct BundledRecording {
    std::vector<int> samples;
    std::vector<std::size_t> beats; // the reference R peaks' sample indices
    std::string codes;              // each one's label: N normal, A atrial premature
};

// The recording and its reference beats, read once; a test that cannot
// read them fails.
const BundledRecording& BundledEcg();

#endif // TESTS_SUPPORT_BUNDLEDECG_H
