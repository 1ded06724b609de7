// pennant-analyze's EDF+ copy, read back by EDFlib and by a reader no one
// here wrote (biosig's save2gdf): the same samples in volts, the rate, the
// start, and every beat as an annotation.
#include "PcmFile.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <edflib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 480.0;
constexpr double kVref = 3.3;
const std::string kEcg = PENNANT_TEST_DATA "/ecg/mitbih-100-first.pcm";

std::vector<int> EcgSamples()
{
    std::vector<int> samples;
    std::string why;
    EXPECT_TRUE(LoadRecording(kEcg, &samples, &why)) << why;
    return samples;
}

// The beats' times in the tool's CSV, from their sample indices.
std::vector<double> CsvBeatSeconds(const std::string& csv)
{
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);
    std::vector<double> seconds;
    while (std::getline(in, line))
        seconds.push_back(std::stoul(line) / kRate);
    return seconds;
}

// EDF+ keeps annotation times to 100 microseconds.
constexpr double kAnnotationResolution = 0.5e-4 + 1e-9;

std::tm Local(std::time_t time)
{
    std::tm local = {};
    localtime_r(&time, &local);
    return local;
}

struct EdfContents {
    edf_hdr_struct header = {};
    std::vector<int> samples;
    std::vector<edf_annotation_struct> annotations;
};

EdfContents ReadEdf(const std::string& path)
{
    EdfContents edf;
    EXPECT_EQ(edfopen_file_readonly(path.c_str(), &edf.header, EDFLIB_READ_ALL_ANNOTATIONS), 0)
        << path << ": error " << edf.header.filetype;
    if (edf.header.filetype < 0)
        return edf;
    edf.samples.resize(static_cast<std::size_t>(edf.header.signalparam[0].smp_in_file));
    EXPECT_EQ(edfread_digital_samples(edf.header.handle, 0, static_cast<int>(edf.samples.size()), edf.samples.data()),
              static_cast<int>(edf.samples.size()));
    for (long long n = 0; n < edf.header.annotations_in_file; ++n) {
        edf_annotation_struct annotation = {};
        EXPECT_EQ(edf_get_annotation(edf.header.handle, static_cast<int>(n), &annotation), 0);
        edf.annotations.push_back(annotation);
    }
    edfclose_file(edf.header.handle);
    return edf;
}

std::vector<double> OnsetsOf(const EdfContents& edf, const std::string& text)
{
    std::vector<double> onsets;
    for (const edf_annotation_struct& annotation : edf.annotations)
        if (text == annotation.annotation)
            onsets.push_back(annotation.onset / static_cast<double>(EDFLIB_TIME_DIMENSION));
    return onsets;
}

void ExpectSameTimes(const std::vector<double>& found, const std::vector<double>& expected, double within)
{
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i)
        ASSERT_NEAR(found[i], expected[i], within) << i;
}

// What biosig's converter prints for the file, given these options.
std::string Biosig(const std::vector<std::string>& args)
{
    const ToolResult run = RunTool("/usr/bin/save2gdf", args);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

TEST(EdfExport, TheWholeRecordingWithItsBeatsAndTheFilesTimeAsItsEnd)
{
    const std::vector<int> ecg = EcgSamples();
    const std::string pcm = TemporaryFile(FileBytes(kEcg));
    const std::string edfPath = pcm + ".edf", csv = TemporaryFile({});
    // The recording's last sample came at 09:30:00 local time.
    std::tm end = {};
    end.tm_year = 126, end.tm_mon = 11, end.tm_mday = 16, end.tm_hour = 9, end.tm_min = 30, end.tm_isdst = -1;
    const std::time_t endTime = std::mktime(&end);
    const struct timespec times[2] = {{endTime, 0}, {endTime, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, pcm.c_str(), times, 0), 0);

    const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {"--edf", edfPath, "--beats", csv, pcm});
    ASSERT_EQ(run.status, 0) << run.err;
    const EdfContents edf = ReadEdf(edfPath);
    EXPECT_EQ(edf.header.filetype, EDFLIB_FILETYPE_EDFPLUS);
    ASSERT_EQ(edf.header.edfsignals, 1);
    const edf_param_struct& signal = edf.header.signalparam[0];
    EXPECT_EQ(signal.smp_in_datarecord, 480);
    EXPECT_EQ(edf.header.datarecord_duration, EDFLIB_TIME_DIMENSION);
    EXPECT_EQ(std::string(signal.physdimension).substr(0, 2), "V ");
    EXPECT_EQ(signal.phys_min, 0.0);
    EXPECT_NEAR(signal.phys_max, kVref, 1e-5) << "as EDF+ keeps it, in 8 characters";
    EXPECT_EQ(signal.dig_min, 0);
    EXPECT_EQ(signal.dig_max, 1023);
    EXPECT_EQ(edf.samples, ecg);
    // 900 s before the end.
    const std::tm start = Local(endTime - 900);
    EXPECT_EQ(edf.header.startdate_year, start.tm_year + 1900);
    EXPECT_EQ(edf.header.startdate_day, start.tm_mday);
    EXPECT_EQ(edf.header.starttime_hour, start.tm_hour);
    EXPECT_EQ(edf.header.starttime_minute, start.tm_min);
    EXPECT_EQ(edf.header.starttime_second, start.tm_sec);
    // The anonymous patient: every field unknown.
    EXPECT_EQ(FileText(edfPath).substr(8, 8), "X X X X ");
    const std::vector<double> beats = CsvBeatSeconds(csv);
    ASSERT_EQ(beats.size(), 1141u);
    ExpectSameTimes(OnsetsOf(edf, "beat"), beats, kAnnotationResolution);
    EXPECT_TRUE(OnsetsOf(edf, "poor signal").empty());
    EXPECT_TRUE(OnsetsOf(edf, "recording ends").empty()) << "900 s fill their records";

    // biosig reads the volts and the beats alike.
    const std::string csvCopy = TemporaryFile({});
    Biosig({"-CSV", edfPath, csvCopy});
    const std::string volts = FileText(csvCopy);
    std::istringstream rows(volts);
    std::string row;
    std::getline(rows, row); // its header
    std::size_t n = 0, off = 0;
    for (; std::getline(rows, row) && n < ecg.size(); ++n)
        off += std::fabs(std::stod(row) - ecg[n] * kVref / 1023) > 1e-5 ? 1 : 0;
    EXPECT_EQ(n, ecg.size());
    EXPECT_EQ(off, 0u);
    const std::string json = Biosig({"-JSON", edfPath});
    std::vector<double> positions;
    for (std::size_t at = json.find("\"POS\""); at != std::string::npos; at = json.find("\"POS\"", at + 1))
        positions.push_back(std::stod(json.substr(json.find(':', at) + 1)));
    EXPECT_NE(json.find("\"Samplingrate\"\t: 480.000000"), std::string::npos);
    ExpectSameTimes(positions, beats, kAnnotationResolution);
    for (const std::string& file : {pcm, edfPath, csv, csvCopy})
        std::remove(file.c_str());
}

TEST(EdfExport, AStretchStartsAtItsOwnTimeAndMarksItsEnd)
{
    const std::vector<int> ecg = EcgSamples();
    const std::string edfPath = TemporaryFile({}), csv = TemporaryFile({});
    const ToolResult run = RunTool(PENNANT_ANALYZE_PATH, {"--edf", edfPath, "--beats", csv, "--start",
                                                          "2026-03-01T08:00:00", "--from", "100.5", "--to",
                                                          "110", kEcg});
    ASSERT_EQ(run.status, 0) << run.err;
    const EdfContents edf = ReadEdf(edfPath);
    // 9.5 s: ten records, the last filled with the stretch's last sample.
    ASSERT_EQ(edf.samples.size(), 4800u);
    const std::vector<int> stretch(ecg.begin() + 48240, ecg.begin() + 52800);
    EXPECT_EQ(std::vector<int>(edf.samples.begin(), edf.samples.begin() + 4560), stretch);
    EXPECT_EQ(edf.samples.back(), stretch.back());
    EXPECT_EQ(OnsetsOf(edf, "recording ends"), std::vector<double>{9.5});
    EXPECT_EQ(edf.header.starttime_hour, 8);
    EXPECT_EQ(edf.header.starttime_minute, 1);
    EXPECT_EQ(edf.header.starttime_second, 40);
    EXPECT_EQ(edf.header.starttime_subsecond, EDFLIB_TIME_DIMENSION / 2);
    // The stretch's beats, from its own start.
    std::vector<double> beats;
    for (double seconds : CsvBeatSeconds(csv))
        if (seconds >= 100.5 && seconds < 110)
            beats.push_back(seconds - 100.5);
    ASSERT_FALSE(beats.empty());
    ExpectSameTimes(OnsetsOf(edf, "beat"), beats, kAnnotationResolution);
    std::remove(edfPath.c_str());
    std::remove(csv.c_str());
}

} // namespace
