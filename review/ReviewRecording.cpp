#include "ReviewRecording.h"

#include "PcmFile.h"

ReviewRecording::ReviewRecording(std::string path, double rate, std::vector<std::uint16_t> samples)
    : m_path(std::move(path)), m_rate(rate), m_samples(std::move(samples)), m_pyramid(m_samples)
{
}

std::unique_ptr<ReviewRecording> ReviewRecording::Open(const std::string& path, double rate, std::string* why)
{
    PcmFileReader reader;
    if (!reader.Open(path, why))
        return nullptr;
    std::vector<std::uint16_t> samples;
    samples.reserve(reader.Samples());
    std::vector<int> block;
    do {
        if (!reader.Read(1 << 16, &block, why))
            return nullptr;
        samples.insert(samples.end(), block.begin(), block.end());
    } while (!block.empty());
    return std::unique_ptr<ReviewRecording>(new ReviewRecording(path, rate, std::move(samples)));
}
