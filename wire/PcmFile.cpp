#include "PcmFile.h"

#include "PcmSample.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

bool LoadRecording(const std::string& path, std::vector<int>* samples, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    const std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(in), {});
    if (bytes.empty()) {
        *error = path + ": holds no samples";
        return false;
    }
    if (bytes.size() % 2 != 0) {
        *error = path + ": " + std::to_string(bytes.size()) +
                 " bytes, not whole 2-byte samples (the last one starts at byte offset " +
                 std::to_string(bytes.size() - 1) + ")";
        return false;
    }
    samples->resize(bytes.size() / 2);
    for (std::size_t i = 0; i < samples->size(); ++i) {
        const auto value = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        if (!SampleOfPcmValue(value, &(*samples)[i])) {
            *error = path + ": the value " + std::to_string(value) + " at byte offset " +
                     std::to_string(2 * i) +
                     " is no sample: a recording holds (sample - 512) * 64, multiples of 64";
            return false;
        }
    }
    return true;
}
