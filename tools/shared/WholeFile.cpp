#include "WholeFile.h"

#include "ToolHost.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace {

// A file's name has at most 255 bytes, on Linux and on Windows alike.
constexpr std::size_t kMostNameBytes = 255;
constexpr char kTagLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTagLength = 8;
// Names tried before the folder is taken to be one that cannot be written.
constexpr int kNamesTried = 100;

std::string RandomTag()
{
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kTagLetters - 2);
    std::string tag;
    for (std::size_t k = 0; k < kTagLength; ++k)
        tag += kTagLetters[letter(random)];
    return tag;
}

// ".NAME.TAG", NAME cut (at a character's start) so that it fits in a name.
std::string WorkingName(const std::string& name, const std::string& tag)
{
    std::size_t keep = std::min(name.size(), kMostNameBytes - tag.size() - 2);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return "." + name.substr(0, keep) + "." + tag;
}

// A device, a pipe or a folder at the name is written in place (a folder
// to be refused by the writer with the system's reason), and so is the
// file standard output or error goes to (/dev/stdout into a file).
bool WrittenInPlace(const std::string& path)
{
    std::error_code ignored;
    const auto status = std::filesystem::status(path, ignored);
    return (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) ||
           tool_host::IsStandardStream(path);
}

// A symbolic link at the name stays, and the file it leads to is replaced.
std::string FileNamed(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
        return path;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    return error ? path : target.string();
}

} // namespace

WholeFile::~WholeFile()
{
    GiveUp();
}

bool WholeFile::Begin(const std::string& path, std::string* why)
{
    GiveUp();
    m_path = path;
    m_inPlace = WrittenInPlace(path);
    if (m_inPlace) {
        m_written = path;
        return true;
    }
    m_target = FileNamed(path);
    const std::filesystem::path output(m_target);
    const std::string name = output.filename().string();
    std::string reason;
    for (int tried = 0; tried < kNamesTried; ++tried) {
        const std::string working = (output.parent_path() / WorkingName(name, RandomTag())).string();
        bool taken = false;
        if (tool_host::CreateNew(working, &taken, &reason)) {
            m_written = working;
            return true;
        }
        if (!taken)
            break;
    }
    *why = "cannot write " + path + ": " + reason;
    return false;
}

bool WholeFile::Commit(std::string* why)
{
    if (m_inPlace) {
        m_written.clear();
        return true;
    }
    std::string reason;
    if (!tool_host::Settle(m_written, &reason) || !tool_host::Replace(m_written, m_target, &reason)) {
        *why = "cannot write " + m_path + ": " + reason;
        GiveUp();
        return false;
    }
    m_written.clear();
    return true;
}

void WholeFile::GiveUp()
{
    if (!m_inPlace && !m_written.empty())
        std::remove(m_written.c_str());
    m_written.clear();
}

bool WriteWhole(const std::string& path, const std::function<bool(const std::string&, std::string*)>& write,
                std::string* why)
{
    WholeFile file;
    if (!file.Begin(path, why))
        return false;
    if (!write(file.Written(), why)) {
        *why = "cannot write " + path + ": " + *why;
        return false;
    }
    return file.Commit(why);
}

bool WriteTextWhole(const std::string& path, const std::string& text, std::string* why)
{
    return WriteWhole(
        path,
        [&](const std::string& written, std::string* error) {
            // Text: on Windows its lines end as the system's do.
            std::FILE* out = std::fopen(written.c_str(), "w");
            if (out == nullptr) {
                *error = std::strerror(errno);
                return false;
            }
            bool put = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
            if (!put)
                *error = std::strerror(errno);
            if (std::fclose(out) != 0 && put) {
                *error = std::strerror(errno);
                put = false;
            }
            return put;
        },
        why);
}
