#include "BundledEcg.h"

#include "PcmFile.h"

#include <gtest/gtest.h>

#include <fstream>

const char kBundledEcgName[] = "mitbih-100-first";
const char kBundledEcgPath[] = PENNANT_TEST_DATA "/ecg/mitbih-100-first.pcm";

namespace {

// The database's reference beats, as index,seconds,code.
constexpr char kBeatsPath[] = PENNANT_TEST_DATA "/ecg/mitbih-100-first-beats.csv";

BundledRecording Read()
{
    BundledRecording ecg;
    std::string why;
    if (!LoadRecording(kBundledEcgPath, &ecg.samples, &why))
        ADD_FAILURE() << why;
    std::ifstream csv(kBeatsPath);
    std::string line;
    std::getline(csv, line); // the header
    while (std::getline(csv, line)) {
        ecg.beats.push_back(std::stoul(line));
        ecg.codes += line.back();
    }
    if (ecg.beats.empty())
        ADD_FAILURE() << "no reference beats in " << kBeatsPath;
    return ecg;
}

} // namespace

const BundledRecording& BundledEcg()
{
    static const BundledRecording ecg = Read();
    return ecg;
}
