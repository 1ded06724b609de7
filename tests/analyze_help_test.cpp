// pennant-analyze's --help, and the manual page help2man makes of it, name
// every option of the tool's option table, each with a value where the
// option takes one, and no option the tool does not take.
#include "TestFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Each long option, and whether it takes a value: the table's entries, as
// getopt_long reads them, and --help, which main takes alone.
std::map<std::string, bool> OptionTable()
{
    const std::string source = FileText(PENNANT_ANALYZE_OPTIONS);
    const std::regex entry(R"re(\{"([a-z-]+)", (required|no)_argument,)re");
    std::map<std::string, bool> options = {{"help", false}};
    for (std::sregex_iterator it(source.begin(), source.end(), entry), end; it != end; ++it)
        options[(*it)[1]] = (*it)[2] == "required";
    return options;
}

// The options a text describes, and whether each is shown with a value: the
// lines of --help that start an option's entry, or the manual page's tagged
// paragraphs (.TP, then the option in bold).
std::map<std::string, bool> Described(const std::string& text, const std::regex& entry)
{
    std::map<std::string, bool> options;
    for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it)
        options[std::regex_replace((*it)[1].str(), std::regex(R"(\\-)"), "-")] = (*it)[2].matched;
    return options;
}

TEST(AnalyzeHelp, TheHelpAndTheManualPageNameEveryOptionOfTheTable)
{
    const std::map<std::string, bool> table = OptionTable();
    ASSERT_GT(table.size(), 1u) << "no entry read from " << PENNANT_ANALYZE_OPTIONS;
    const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {"--help"});
    ASSERT_EQ(run.status, 0) << run.err;
    // "  --name VALUE  what it does", or "  --name  what it does".
    EXPECT_EQ(Described(run.out, std::regex(R"(\n  --([a-z-]+)( [A-Zx]+)?(  |\n))")), table) << run.out;
    const std::string page = FileText(PENNANT_ANALYZE_MANUAL);
    ASSERT_FALSE(page.empty()) << PENNANT_ANALYZE_MANUAL;
    // ".TP\n\fB\-\-name\fR VALUE\n".
    EXPECT_EQ(Described(page, std::regex(R"(\n\.TP\n\\fB\\-\\-((?:[a-z]|\\-)+)\\fR( [A-Zx]+)?\n)")), table) << page;
}

} // namespace
