// Long runs of the real main window: a million samples from the simulated
// board recorded faster than real time, Comm/Stop cycles and unplugging.
// The sizes come from PENNANT_SOAK_SAMPLES, PENNANT_SOAK_COMM_CYCLES and
// PENNANT_SOAK_REPLUGS (scripts/soak); each test prints its figures.
#include "AcquisitionFixture.h"
#include "BoardWaveform.h"
#include "BoardProcess.h"
#include "PcmSample.h"

#include <wx/ffile.h>
#include <wx/filename.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

long long SizeFromEnvironment(const char* name, long long fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoll(value) : fallback;
}

int OpenDescriptors()
{
    DIR* fds = opendir("/proc/self/fd");
    int count = 0;
    while (readdir(fds) != nullptr)
        ++count;
    closedir(fds);
    return count - 3; // ".", ".." and the directory's own descriptor
}

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// AddressSanitizer keeps freed blocks in quarantine and its own shadow
// memory grows with use: resident memory says nothing about leaks there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryMeaningful = false;
#else
constexpr bool kResidentMemoryMeaningful = true;
#endif

using Soak = AcquisitionFixture;

TEST_F(Soak, AMillionSamplesAreAllRecordedWithFlatMemoryAndDescriptors)
{
    const long long samples = SizeFromEnvironment("PENNANT_SOAK_SAMPLES", 1000000);
    BoardProcess board(PENNANT_BOARD_PATH,
                       {"--wave", "ecg", "--fast", "--count", std::to_string(samples)});
    ASSERT_FALSE(board.DevicePath().empty());
    MapCom(kBoardPort, board.DevicePath());
    const wxString path = wxFileName::CreateTempFileName("wxpennant-soak");
    // The file is chosen here rather than in the dialog, which the
    // recording tests cover; from there on it is the program's own path.
    probe->RecordInto(new wxFileOutputStream(path), path);
    const int descriptorsBefore = OpenDescriptors();

    ChooseComm(kBoardPort);
    // Ticks as fast as the board fills them, each with its repaint.
    TakeOverTicks();
    const auto recorded = [&] {
        return static_cast<long long>(wxFileName::GetSize(path).GetValue() / 2);
    };
    long warmResident = 0;
    int descriptorsWarm = 0;
    long peakResident = 0;
    const auto started = std::chrono::steady_clock::now();
    // Each tenth is given the patience anew: only a run that stalls fails,
    // however long the whole takes on a busy machine.
    for (long long tenth = 1; tenth <= 10; ++tenth) {
        ASSERT_TRUE(WaitFor([&] {
            probe->Tick();
            const long resident = ResidentKiB();
            if (warmResident == 0 && recorded() >= samples / 10) {
                warmResident = resident;
                descriptorsWarm = OpenDescriptors();
            }
            peakResident = std::max(peakResident, resident);
            return recorded() >= samples * tenth / 10;
        })) << recorded() << " of " << samples << " samples recorded";
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const int descriptorsAtEnd = OpenDescriptors();
    Command(ID_STOP);
    const int descriptorsAfterStop = OpenDescriptors();
    ASSERT_TRUE(board.Wait());
    EXPECT_EQ(board.SentSamples(), samples);
    probe->RecordInto(nullptr);

    // Every sample, in order, 2 bytes each, and nothing else.
    wxFFile file(path, "rb");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(file.Length()));
    ASSERT_EQ(file.Read(bytes.data(), bytes.size()), bytes.size());
    file.Close();
    wxRemoveFile(path);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(2 * samples));
    WaveSettings ecg;
    ecg.shape = WaveShape::Ecg;
    for (long long n = 0; n < samples; ++n) {
        unsigned char expected[2];
        PcmBytes(PcmPattern(WaveSample(ecg, n)), expected);
        const bool same = bytes[2 * n] == expected[0] && bytes[2 * n + 1] == expected[1];
        ASSERT_TRUE(same) << "sample " << n;
    }

    std::printf("soak: %lld samples in %.1f s; resident %ld KiB after 10%%, %ld KiB at most; "
                "descriptors %d after 10%%, %d at the end, %d before Comm and after Stop\n",
                samples, seconds, warmResident, peakResident, descriptorsWarm,
                descriptorsAtEnd, descriptorsAfterStop);
    EXPECT_EQ(descriptorsAtEnd, descriptorsWarm);
    EXPECT_EQ(descriptorsAfterStop, descriptorsBefore);
    if (kResidentMemoryMeaningful) {
        EXPECT_LE(peakResident - warmResident, 4 * 1024) << "resident memory grew";
    }
}

TEST_F(Soak, CommStopCyclesLeaveNoDescriptorBehind)
{
    const long long cycles = SizeFromEnvironment("PENNANT_SOAK_COMM_CYCLES", 200);
    const int descriptorsBefore = OpenDescriptors();
    for (long long cycle = 0; cycle < cycles; ++cycle) {
        ChooseComm(kBoardPort);
        ASSERT_EQ(board->Receive(1), std::vector<unsigned char>{'3'}) << "cycle " << cycle;
        Command(ID_STOP);
        ASSERT_EQ(DescriptorsOn(board->DevicePath()), 0) << "cycle " << cycle;
    }
    std::printf("soak: %lld Comm/Stop cycles; descriptors %d before, %d after\n", cycles,
                descriptorsBefore, OpenDescriptors());
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
    EXPECT_EQ(LogText().Find("Can not open"), wxNOT_FOUND);
}

TEST_F(Soak, EveryReplugAfterAnUnplugGivesAWorkingComm)
{
    const long long replugs = SizeFromEnvironment("PENNANT_SOAK_REPLUGS", 20);
    const int descriptorsBefore = OpenDescriptors();
    for (long long replug = 0; replug <= replugs; ++replug) {
        ChooseComm(kBoardPort);
        ASSERT_EQ(board->Receive(1), std::vector<unsigned char>{'3'}) << "replug " << replug;
        const int sample = static_cast<int>(replug * 37 % 1024);
        const int next = (probe->SampleIndex() + 1) % 1000;
        board->Send(EncodeSamples({sample}));
        ASSERT_TRUE(WaitFor([&] { return probe->SampleIndex() == next; })) << "replug " << replug;
        ASSERT_EQ(probe->Waves()->GetY((next + 999) % 1000), sample);
        if (replug == replugs)
            break;
        // Out with the plug; the program lets the device go on its next
        // poll. The board comes back on a new device, as USB ones do.
        board->Unplug();
        ASSERT_TRUE(WaitFor([&] { return DescriptorsOn(board->DevicePath()) == 0; }))
            << "replug " << replug;
        board = std::make_unique<PtyPair>();
        MapCom(kBoardPort, board->DevicePath());
    }
    Command(ID_STOP);
    std::printf("soak: %lld unplug/replug cycles; descriptors %d before, %d after\n", replugs,
                descriptorsBefore, OpenDescriptors());
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
}

} // namespace
