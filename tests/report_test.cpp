// pennant-analyze --report and --summary as a student and a teacher use
// them: the page read back by poppler's own tools (pdfinfo, pdftotext, and
// pdftoppm's rendering, looked at pixel by pixel), and the table of a
// class's recordings, also spread with GNU parallel.
#include "PcmFile.h"
#include "PcmSample.h"
#include "RecordingReport.h"
#include "Summary.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kEcg = PENNANT_TEST_DATA "/ecg/mitbih-100-first.pcm";
constexpr double kRate = 480.0;

class ReportFiles : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder.empty()); }

    std::string Recording(const std::string& name, const std::vector<int>& samples) const
    {
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(WriteFileBytes(path, PcmFileBytes(samples))) << path;
        return path;
    }

    const TemporaryFolder made{"pennant-report"};
    const std::string folder = made.Path();
};

std::vector<int> BundledEcg()
{
    std::vector<int> samples;
    std::string why;
    EXPECT_TRUE(LoadRecording(kEcg, &samples, &why)) << why;
    return samples;
}

// The ECG with loud Gaussian noise from `from` seconds on, held to the
// ADC's range: the windows there are poor.
std::vector<int> NoisyFrom(double from)
{
    std::vector<int> samples = BundledEcg();
    std::mt19937 random(20261217);
    std::normal_distribution<double> gauss(0.0, 60.0);
    for (std::size_t i = static_cast<std::size_t>(from * kRate); i < samples.size(); ++i)
        samples[i] = std::clamp(static_cast<int>(std::lround(samples[i] + gauss(random))), 1, 1022);
    return samples;
}

std::vector<int> SquareWave(double seconds)
{
    std::vector<int> samples;
    for (std::size_t i = 0; i < static_cast<std::size_t>(seconds * kRate); ++i)
        samples.push_back((i / 240) % 2 ? 812 : 212);
    return samples;
}

// A field of pdfinfo's, as "1" for "Pages:           1".
std::string InfoField(const std::string& pdf, const std::string& name)
{
    std::istringstream info(RunTool("/usr/bin/pdfinfo", {pdf}).out);
    for (std::string line; std::getline(info, line);)
        if (line.rfind(name + ":", 0) == 0)
            return line.substr(line.find_first_not_of(' ', name.size() + 1));
    return "";
}

std::string PdfText(const std::string& pdf)
{
    return RunTool("/usr/bin/pdftotext", {"-layout", pdf, "-"}).out;
}

// The page rendered at 72 dots an inch (a point a pixel), as RGB.
class Page {
public:
    explicit Page(const std::string& pdf)
    {
        const std::string prefix = pdf + "-page";
        const ToolResult run = RunTool("/usr/bin/pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, prefix});
        EXPECT_EQ(run.status, 0) << run.err;
        m_surface = cairo_image_surface_create_from_png((prefix + ".png").c_str());
        std::remove((prefix + ".png").c_str());
    }
    ~Page() { cairo_surface_destroy(m_surface); }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    bool Loaded() const { return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS; }
    // The share of a box's pixels (in mm on the page) that `is` holds for.
    double Share(const ReportBox& box, const std::function<bool(int r, int g, int b)>& is) const
    {
        const double px = 72.0 / 25.4;
        const int width = cairo_image_surface_get_width(m_surface), stride = cairo_image_surface_get_stride(m_surface);
        const unsigned char* data = cairo_image_surface_get_data(m_surface);
        std::size_t hits = 0, all = 0;
        for (int y = static_cast<int>(box.top * px) + 1; y < static_cast<int>((box.top + box.height) * px) - 1; ++y)
            for (int x = static_cast<int>(box.left * px) + 1;
                 x < std::min(width, static_cast<int>((box.left + box.width) * px) - 1); ++x) {
                const auto pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
                hits += is((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff) ? 1 : 0;
                ++all;
            }
        return all == 0 ? 0.0 : static_cast<double>(hits) / static_cast<double>(all);
    }

private:
    cairo_surface_t* m_surface;
};

bool Pink(int r, int g, int b)
{
    return r > 230 && g < 225 && b < 225 && g > 100 && std::abs(g - b) < 20;
}
bool Red(int r, int g, int b)
{
    return r > 180 && g < 60 && b < 60;
}
bool Blue(int r, int g, int b)
{
    return b > 120 && r < 80 && g < 110;
}
bool Orange(int r, int g, int b)
{
    return r > 240 && g > 200 && g < 230 && b > 140 && b < 180;
}

TEST_F(ReportFiles, IsOneA4PageWhoseTextHoldsTheFiguresTheToolPrints)
{
    const std::string pdf = folder + "/ecg.pdf";
    const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {"--report", pdf, "--gain", "1000", kEcg});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(InfoField(pdf, "Pages"), "1");
    EXPECT_EQ(InfoField(pdf, "Page size"), "841.89 x 595.276 pts (A4)");
    const std::string text = PdfText(pdf);
    // Every line the tool printed that the page does not wrap, as it stands.
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < 100) {
            EXPECT_NE(text.find(line), std::string::npos) << line;
        }
    }
    for (const char* said : {"heart rate: 76.1 bpm", "SDNN 36.4 ms, RMSSD 26.4 ms, pNN50 4.7 %",
                             "front end's gain: 1000", "strip: 0.0 s to 10.0 s, 25 mm/s, 10 mm/mV at the electrodes",
                             "Poincaré plot (ms)", "SD1 18.7 ms", "SD2 47.9 ms", "NN intervals (ms)", "duration: 15 min"})
        EXPECT_NE(text.find(said), std::string::npos) << said << "\n" << text;
}

TEST_F(ReportFiles, DrawsTheStripOnEcgPaperItsBeatsAndTheHeartRateInItsPanel)
{
    const std::string pdf = folder + "/ecg.pdf";
    ASSERT_EQ(RunTool(PENNANT_ANALYZE_PATH, {"--report", pdf, kEcg}).status, 0);
    const Page page(pdf);
    ASSERT_TRUE(page.Loaded());
    EXPECT_GT(page.Share(kStripBox, Pink), 0.15) << "the paper's grid";
    const ReportBox marks = {kStripBox.left, kStripBox.top, kStripBox.width, 3.0};
    EXPECT_GT(page.Share(marks, Red), 0.02) << "the beats' marks along the strip's top";
    EXPECT_GT(page.Share(kTrendBox, Blue), 0.01) << "the heart rate's line";
    EXPECT_LT(page.Share(kTrendBox, Orange), 0.001) << "no poor signal to shade";
    EXPECT_GT(page.Share(kHistogramBox, Blue), 0.05) << "the histogram's bars";
    EXPECT_GT(page.Share(kPoincareBox, Blue), 0.02) << "the Poincaré plot's points";
}

TEST_F(ReportFiles, ShadesThePoorSignalAndSaysWhatIsNotMeasurable)
{
    const std::string noisy = Recording("noisy.pcm", NoisyFrom(450)), pdf = folder + "/noisy.pdf";
    ASSERT_EQ(RunTool(PENNANT_ANALYZE_PATH, {"--report", pdf, noisy}).status, 0);
    const Page page(pdf);
    ASSERT_TRUE(page.Loaded());
    const ReportBox first = {kTrendBox.left, kTrendBox.top, kTrendBox.width / 2 - 2, kTrendBox.height};
    const ReportBox second = {kTrendBox.left + kTrendBox.width / 2 + 2, kTrendBox.top, kTrendBox.width / 2 - 2,
                              kTrendBox.height};
    EXPECT_LT(page.Share(first, Orange), 0.05) << "the clean half";
    EXPECT_GT(page.Share(second, Orange), 0.8) << "the noisy half";
    EXPECT_GT(page.Share(first, Blue), 0.01) << "the clean half's heart rate";

    const std::string square = Recording("square.pcm", SquareWave(60)), squarePdf = folder + "/square.pdf";
    ASSERT_EQ(RunTool(PENNANT_ANALYZE_PATH, {"--report", squarePdf, square}).status, 0);
    const std::string text = PdfText(squarePdf);
    for (const char* said : {"heart rate: not measurable: signal quality poor in all 6 windows",
                             "heart-rate variability not given",
                             "no good signal to take a heart rate from", "scaled to fit"})
        EXPECT_NE(text.find(said), std::string::npos) << said << "\n" << text;
}

TEST_F(ReportFiles, TheStripStartsWhereAskedOrAtTheFirstGoodWindow)
{
    struct Case {
        std::vector<std::string> args;
        const char* strip;
    };
    const std::string noisyStart = Recording("noisy-start.pcm", [] {
        std::vector<int> samples = NoisyFrom(0);
        const std::vector<int> clean = BundledEcg();
        std::copy(clean.begin() + 30 * 480, clean.end(), samples.begin() + 30 * 480);
        return samples;
    }());
    const Case cases[] = {
        {{"--strip", "100", kEcg}, "strip: 100.0 s to 110.0 s"},
        {{"--strip", "895", kEcg}, "strip: 890.0 s to 900.0 s"},
        {{"--from", "200", "--to", "300", kEcg}, "strip: 200.0 s to 210.0 s"},
        {{noisyStart}, "strip: 30.0 s to 40.0 s"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--report", folder + "/strip.pdf"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string text = PdfText(folder + "/strip.pdf");
        EXPECT_NE(text.find(c.strip), std::string::npos) << c.strip << "\n" << text;
    }
    EXPECT_EQ(RunTool(PENNANT_ANALYZE_PATH, {"--strip", "5", kEcg}).status, 2) << "--strip goes with --report";
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(ReportFiles, TheSummaryHasARowARecordingAndAFailureStopsNoOther)
{
    const std::string square = Recording("square.pcm", SquareWave(60));
    const std::string odd = folder + "/odd.pcm";
    std::ofstream(odd) << "12345"; // not whole samples
    const std::string table = folder + "/class.csv";
    std::system(("mkdir '" + folder + "/reports'").c_str());
    const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {"--summary", table, "--report", folder + "/reports", kEcg,
                                                          odd, square, folder + "/missing.pcm"});
    EXPECT_EQ(run.status, 1) << "two recordings failed";
    EXPECT_NE(run.err.find("odd.pcm: 5 bytes, not whole 2-byte samples"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("summary: 4 recordings, 2 failed"), std::string::npos) << run.out;
    const std::vector<std::string> rows = LinesOf(FileText(table));
    ASSERT_EQ(rows.size(), 5u) << FileText(table);
    EXPECT_EQ(rows[0], SummaryHeader());
    EXPECT_EQ(rows[1], kEcg + ",900.000,1141,76.1,900.0,100.0,36.4,26.4,4.7,0,,,");
    EXPECT_EQ(rows[2].rfind(odd + ",,,,,,,,,,,,", 0), 0u) << rows[2];
    EXPECT_EQ(rows[3], square + ",60.000,119,,0.0,0.0,,,,0,signal quality poor in all 6 windows,no heart rate,");
    EXPECT_EQ(rows[4].rfind(folder + "/missing.pcm,,", 0), 0u) << rows[4];
    for (const char* report : {"/reports/mitbih-100-first.pdf", "/reports/square.pdf"})
        EXPECT_EQ(InfoField(folder + report, "Pages"), "1") << report;
}

TEST_F(ReportFiles, ARecordingWhoseNameIsNotUtf8IsReportedWithItsBytesReplaced)
{
    // Bytes no UTF-8 character gives, and a name a Latin-1 system wrote.
    std::vector<int> ecg = BundledEcg();
    ecg.resize(static_cast<std::size_t>(30 * kRate));
    const std::string bad = Recording("bad\xff\xfename.pcm", ecg), latin = Recording("caf\xe9.pcm", ecg);
    const ToolResult alone = RunTool(PENNANT_ANALYZE_PATH, {"--report", folder + "/bad.pdf", bad});
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(InfoField(folder + "/bad.pdf", "Title"), "wxPennant report: bad\uFFFD\uFFFDname.pcm");
    EXPECT_NE(PdfText(folder + "/bad.pdf").find("wxPennant recording report: bad\uFFFD\uFFFDname.pcm"),
              std::string::npos);
    std::system(("mkdir '" + folder + "/reports'").c_str());
    const ToolResult summary =
        RunTool(PENNANT_ANALYZE_PATH, {"--summary", folder + "/t.csv", "--report", folder + "/reports", latin, bad});
    ASSERT_EQ(summary.status, 0) << summary.err;
    EXPECT_EQ(InfoField(folder + "/reports/caf\xe9.pdf", "Title"), "wxPennant report: caf\uFFFD.pcm");
    EXPECT_EQ(InfoField(folder + "/reports/bad\xff\xfename.pdf", "Title"), "wxPennant report: bad\uFFFD\uFFFDname.pcm");
}

TEST(SummaryLine, QuotesTheFieldsThatHoldACommaAQuoteOrALineBreak)
{
    SummaryRow row;
    row.file = "a,\"b\".pcm";
    row.error = "line\nbreak";
    EXPECT_EQ(SummaryLine(row), "\"a,\"\"b\"\".pcm\",,,,,,,,,,,,\"line\nbreak\"");
    row.file = "plain.pcm";
    row.error.clear();
    row.read = true;
    row.seconds = 60;
    row.noRate = "good signal in 10 s of 1 min";
    row.noVariability = "no heart rate";
    EXPECT_EQ(SummaryLine(row), "plain.pcm,60.000,0,,0.0,0.0,,,,0,good signal in 10 s of 1 min,no heart rate,");
}

// The README's way to spread a class over machines: GNU parallel, here on
// one machine, a summary a few recordings at a time, joined after.
TEST_F(ReportFiles, SpreadWithGnuParallelTheSummaryHasTheSameRows)
{
    std::vector<std::string> recordings;
    for (int k = 0; k < 6; ++k) {
        recordings.push_back(folder + "/r" + std::to_string(k) + ".pcm");
        std::system(("cp '" + kEcg + "' '" + recordings.back() + "'").c_str());
    }
    std::vector<std::string> args = {"--summary", folder + "/whole.csv"};
    args.insert(args.end(), recordings.begin(), recordings.end());
    ASSERT_EQ(RunTool(PENNANT_ANALYZE_PATH, args).status, 0);
    const std::string spread = "cd '" + folder + "' && ls r*.pcm | parallel -N 2 '" PENNANT_ANALYZE_PATH
                               "' --summary part{#}.csv {} >/dev/null && head -n 1 part1.csv > spread.csv && "
                               "tail -q -n +2 part*.csv | sort >> spread.csv";
    ASSERT_EQ(std::system(spread.c_str()), 0);
    std::vector<std::string> whole = LinesOf(FileText(folder + "/whole.csv"));
    for (std::string& row : whole)
        row = row.substr(row.find("/r") + 1);
    EXPECT_EQ(LinesOf(FileText(folder + "/spread.csv")).size(), 7u);
    EXPECT_EQ(std::vector<std::string>(whole.begin() + 1, whole.end()),
              [&] {
                  std::vector<std::string> rows = LinesOf(FileText(folder + "/spread.csv"));
                  return std::vector<std::string>(rows.begin() + 1, rows.end());
              }());
}

} // namespace
