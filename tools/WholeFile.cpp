#include "WholeFile.h"

#include "ToolHost.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

bool WriteWhole(const std::string& path, const std::function<bool(const std::string&, std::string*)>& write,
                std::string* why)
{
    std::error_code ignored;
    const auto status = std::filesystem::status(path, ignored);
    const bool inPlace = std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
    const std::string written = inPlace ? path : path + ".tmp";
    if (!write(written, why)) {
        *why = "cannot write " + path + ": " + *why;
        if (!inPlace)
            std::remove(written.c_str());
        return false;
    }
    return inPlace || tool_host::Replace(written, path, why);
}
