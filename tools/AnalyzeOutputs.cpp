#include "AnalyzeOutputs.h"

#include "AnalyzeTold.h"
#include "ToolHost.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

struct Output {
    std::string option;
    std::string path;
};

std::vector<Output> OutputsOf(const Options& options)
{
    std::vector<Output> outputs;
    for (const Output& output : {Output{"--beats", options.beats}, Output{"--png", options.png},
                                 Output{"--edf", options.edf}, Output{"--summary", options.summary}})
        if (!output.path.empty())
            outputs.push_back(output);
    if (!options.report.empty() && options.summary.empty())
        outputs.push_back({"--report", options.report});
    if (!options.report.empty() && !options.summary.empty())
        for (const std::string& file : options.files)
            outputs.push_back({"--report", SummaryReportPath(options.report, file)});
    return outputs;
}

// The slip of `--summary *.pcm`, whose first recording would take the table.
bool EndsAsARecording(const std::string& path)
{
    std::string name = std::filesystem::path(path).filename().string();
    if (name.size() < 4)
        return false;
    std::transform(name.end() - 4, name.end(), name.end() - 4,
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.compare(name.size() - 4, 4, ".pcm") == 0;
}

// A name as the file system tells it from others: the folder's links
// followed as far as they lead.
std::string KeyOf(const std::string& path)
{
    std::error_code error;
    std::filesystem::path full = std::filesystem::weakly_canonical(path, error);
    if (error)
        full = std::filesystem::absolute(path, error).lexically_normal();
    return tool_host::NameKey(full.string());
}

// One file: the same device and inode when both are there (through hard
// and symbolic links too), else the same name (a followed recording that
// is not there yet).
bool SameFile(const std::string& one, const std::string& other)
{
    std::error_code error;
    const bool same = std::filesystem::equivalent(one, other, error);
    return error ? KeyOf(one) == KeyOf(other) : same;
}

// Two recordings of one name would write one report.
bool ReportsApart(const Options& options)
{
    if (options.report.empty() || options.summary.empty())
        return true;
    if (!std::filesystem::is_directory(options.report))
        return Fail("--report with --summary is a folder for the reports, and " + options.report + " is none");
    std::vector<std::pair<std::string, std::string>> names;
    for (const std::string& file : options.files)
        names.emplace_back(tool_host::NameKey(std::filesystem::path(file).stem().string()), file);
    std::sort(names.begin(), names.end());
    const auto twice = std::adjacent_find(names.begin(), names.end(),
                                          [](const auto& one, const auto& next) { return one.first == next.first; });
    return twice == names.end() || Fail("two recordings are named " + std::filesystem::path(twice->second).stem().string() +
                                        ": their reports would be one file in " + options.report);
}

} // namespace

std::string SummaryReportPath(const std::string& folder, const std::string& file)
{
    return (std::filesystem::path(folder) / std::filesystem::path(file).stem()).string() + ".pdf";
}

bool OutputsAllowed(const Options& options)
{
    if (!ReportsApart(options))
        return false;
    for (const Output& output : OutputsOf(options)) {
        if (EndsAsARecording(output.path))
            return Fail(output.option + " " + output.path +
                        ": a name ending in .pcm is a recording's, and an output never takes one");
        for (const std::string& file : options.files)
            if (SameFile(output.path, file))
                return Fail(output.option + " " + output.path + " is the recording " + file +
                            ", which is read: an output never replaces a recording");
    }
    return true;
}
