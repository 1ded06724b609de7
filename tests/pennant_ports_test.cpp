// pennant-ports run as a user runs it: the listing, set and unset, and what
// it refuses. The ports file is this test's own (ComMap), the devices are
// pseudo-terminals behind the names a USB board gets, in a folder of the
// test's standing in for /.
#include "ComMap.h"
#include "PortsFileLines.h"
#include "PtyPair.h"
#include "TestFiles.h"
#include "ToolRun.h"
#include "serial.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// What set and unset make of the file's lines: the port's first line
// replaced in its place, its others gone, every other line kept as it
// stands.
TEST(PortsFileLines, TheFirstLineForThePortIsReplacedAndTheRestKept)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int number;
        std::string line; // "" unsets
        std::vector<std::string> changed;
    };
    const std::vector<std::string> mixed = {"# boards", "COM1=/dev/a", "COM3 = /dev/b", "junk", "", "COM3=/dev/c",
                                            "COM13=/dev/d"};
    const Case cases[] = {
        {"set in an empty file", {}, 3, "COM3=/dev/x", {"COM3=/dev/x"}},
        {"set a port with no line yet", {"# boards", "COM1=/dev/a"}, 3, "COM3=/dev/x",
         {"# boards", "COM1=/dev/a", "COM3=/dev/x"}},
        {"set a port with two lines",
         mixed,
         3,
         "COM3=/dev/x",
         {"# boards", "COM1=/dev/a", "COM3=/dev/x", "junk", "", "COM13=/dev/d"}},
        {"Comm1 is not Comm13", mixed, 1, "", {"# boards", "COM3 = /dev/b", "junk", "", "COM3=/dev/c", "COM13=/dev/d"}},
        {"unset a port with two lines", mixed, 3, "", {"# boards", "COM1=/dev/a", "junk", "", "COM13=/dev/d"}},
        {"unset a port with no line", {"COM1=/dev/a"}, 2, "", {"COM1=/dev/a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PortLinesChanged(c.lines, c.number, c.line), c.changed) << c.what;
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text << "\n";
}

class PennantPorts : public testing::Test {
protected:
    void SetUp() override
    {
        UnmapAllComs();
        char pattern[] = "/tmp/pennant-ports-root-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // A Launchpad as Linux shows it: ttyACM0, its stable by-id name,
        // and the USB device above it in sysfs.
        for (const char* folder : {"/dev", "/dev/serial", "/dev/serial/by-id", "/sys",
                                   "/sys/class", "/sys/class/tty", "/sys/class/tty/ttyACM0",
                                   "/sys/devices", "/sys/devices/1-1", "/sys/devices/1-1/1-1:1.0"})
            mkdir((root + folder).c_str(), 0755);
        symlink(board.DevicePath().c_str(), (root + "/dev/ttyACM0").c_str());
        symlink("../../ttyACM0", (root + byId).c_str());
        symlink("../../../devices/1-1/1-1:1.0", (root + "/sys/class/tty/ttyACM0/device").c_str());
        WriteFile(root + "/sys/devices/1-1/idVendor", "0451");
        WriteFile(root + "/sys/devices/1-1/idProduct", "bef3");
        WriteFile(root + "/sys/devices/1-1/manufacturer", "Texas Instruments");
        WriteFile(root + "/sys/devices/1-1/product", "XDS110 (03.00.00.13) Embed with CMSIS-DAP");
    }

    void TearDown() override
    {
        UnmapAllComs();
        std::system(("rm -rf '" + root + "'").c_str());
    }

    ToolResult Tool(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"--root", root});
        return RunTool(PENNANT_PORTS_PATH, args);
    }

    PtyPair board;
    std::string root;
    const std::string byId = "/dev/serial/by-id/usb-Texas_Instruments_XDS110_M4321005-if00";
};

TEST_F(PennantPorts, ListsTheBoardWithItsUsbNamesAndTheCommMapInForce)
{
    WritePortsFile("COM3=/dev/ttyACM0\n");
    MapCom(4, "/dev/from-the-environment");
    const ToolResult listed = Tool({});
    EXPECT_EQ(listed.status, 0) << listed.err;
    const std::string usb = "Texas Instruments XDS110 (03.00.00.13) Embed with CMSIS-DAP (0451:bef3)";
    EXPECT_NE(listed.out.find(root + byId + " -> " + board.DevicePath() + "  " + usb),
              std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find(root + "/dev/ttyACM0  " + usb), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("Comm3  /dev/ttyACM0  (ports file)"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("Comm4  /dev/from-the-environment  (environment)"), std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("Comm15 /dev/ttyS14  (default)"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.find("Comm16"), std::string::npos) << listed.out;
}

TEST_F(PennantPorts, AnEmptyMachineSaysSo)
{
    const ToolResult listed = RunTool(PENNANT_PORTS_PATH, {"--root", root + "/sys"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find("none found"), std::string::npos) << listed.out;
}

TEST_F(PennantPorts, SetAndUnsetKeepEveryOtherLine)
{
    WritePortsFile("# my bench\n"
                   "COM1=/dev/ttyUSB0\n"
                   "\n"
                   "not a port line\n"
                   "COM3=/dev/old\n"
                   "COM3=/dev/older\n");
    const ToolResult set = Tool({"set", "3", root + "/dev/ttyACM0"});
    EXPECT_EQ(set.status, 0) << set.err;
    // The stable name, in the place of the old line; the duplicate goes.
    EXPECT_EQ(FileText(PortsFilePath()), "# my bench\n"
                                         "COM1=/dev/ttyUSB0\n"
                                         "\n"
                                         "not a port line\n"
                                         "COM3=" + root + byId + "\n");
    EXPECT_NE(set.out.find("Comm3 opens " + root + byId), std::string::npos) << set.out;

    PtyPair other; // no by-id name: its own name goes in
    EXPECT_EQ(Tool({"set", "15", other.DevicePath()}).status, 0);
    EXPECT_EQ(Tool({"unset", "1"}).status, 0);
    EXPECT_EQ(FileText(PortsFilePath()), "# my bench\n"
                                         "\n"
                                         "not a port line\n"
                                         "COM3=" + root + byId + "\n"
                                         "COM15=" + other.DevicePath() + "\n");
    EXPECT_EQ(Tool({"unset", "7"}).status, 0) << "nothing to remove is no failure";
    struct stat st;
    ASSERT_EQ(stat(PortsFilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(PennantPorts, SetMakesTheFileAndItsFolders)
{
    const std::string config = root + "/home/.config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const ToolResult set = RunTool(PENNANT_PORTS_PATH, {"set", "3", board.DevicePath()});
    const std::string written = FileText(config + "/wxpennant/ports");
    UnmapAllComs(); // the test's own ports file again
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(written, "COM3=" + board.DevicePath() + "\n");
}

TEST_F(PennantPorts, RefusesWhatItCannotDoAndLeavesTheFileAsItWas)
{
    WritePortsFile("COM2=/dev/ttyUSB0\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"set", "0", board.DevicePath()}, 1, "0 is not a Comm number from 1 to 15"},
        {{"set", "16", board.DevicePath()}, 1, "16 is not a Comm number from 1 to 15"},
        {{"set", "3x", board.DevicePath()}, 1, "3x is not a Comm number"},
        {{"unset", "-1"}, 1, "-1 is not a Comm number"},
        {{"set", "3", "/dev/wxpennant-no-such-device"}, 1,
         "/dev/wxpennant-no-such-device does not exist; nothing written (--force writes it anyway)"},
        {{"set", "5", "/etc/passwd"}, 1, "/etc/passwd is not a serial port: not a character device"},
        {{"set", "6", "/dev/null"}, 1, "/dev/null is not a serial port: not a terminal"},
        {{"set", "--force"}, 2, "Usage: pennant-ports"},
        {{"set", "3"}, 2, "Usage: pennant-ports"},
        {{"remove", "3"}, 2, "Usage: pennant-ports"},
    };
    for (const Case& c : cases) {
        const ToolResult refused = RunTool(PENNANT_PORTS_PATH, c.args);
        EXPECT_EQ(refused.status, c.status) << c.says;
        EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
        EXPECT_EQ(FileText(PortsFilePath()), "COM2=/dev/ttyUSB0\n") << c.says;
    }
}

// A by-id link of a board that is unplugged points nowhere, as a device
// that is not there yet does: that is no reason to store the link.
TEST_F(PennantPorts, ForceWritesWhatCannotBeCheckedNow)
{
    symlink("../../ttyACM9", (root + "/dev/serial/by-id/usb-unplugged-if00").c_str());
    for (const char* device : {"/dev/wxpennant-not-plugged-in-yet", "/dev/null"}) {
        WritePortsFile("");
        const ToolResult set = Tool({"set", "--force", "4", device});
        EXPECT_EQ(set.status, 0) << set.err;
        EXPECT_EQ(FileText(PortsFilePath()), std::string("COM4=") + device + "\n");
    }
}

// A ports file that is no ports file, or not one throughout: the program's
// open and the tool go on with what can be used, at once, and say briefly
// what could not.
TEST_F(PennantPorts, AHostilePortsFileFreezesNothingInjectsNothingAndIsToldBriefly)
{
    const std::string file = PortsFilePath();
    std::string flood;
    for (int line = 1; line <= 10; ++line)
        flood += "bad \x01 line " + std::to_string(line) + "\n";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string com3, com5;
        std::vector<std::string> told, notTold;
    };
    const Case cases[] = {
        {"a named pipe",
         [&] { mkfifo(file.c_str(), 0600); },
         "/dev/ttyS2",
         "/dev/ttyS4",
         {file + ": not a regular file: the ports file is not used"},
         {}},
        {"an endless device",
         [&] { symlink("/dev/zero", file.c_str()); },
         "/dev/ttyS2",
         "/dev/ttyS4",
         {file + ": not a regular file: the ports file is not used"},
         {}},
        {"a file larger than a ports file",
         [&] { WritePortsFile("COM3=/dev/big\n" + std::string(70000, '#')); },
         "/dev/ttyS2",
         "/dev/ttyS4",
         {file + ": larger than 64 KiB: the ports file is not used"},
         {}},
        {"a long comment holding a mapping",
         [&] { WritePortsFile(std::string(1099, '#') + "COM5=/dev/injected\nCOM3=/dev/after\n"); },
         "/dev/after",
         "/dev/ttyS4",
         {},
         {"skipped"}},
        {"a long bad line, and the numbers after it",
         [&] { WritePortsFile(std::string(5000, 'x') + "\nbad\nCOM3=/dev/good\n"); },
         "/dev/good",
         "/dev/ttyS4",
         {file + ":1: not a COM<n>=<device> line, skipped: " + std::string(80, 'x') + "...",
          file + ":2: not a COM<n>=<device> line, skipped: bad"},
         {":3:"}},
        {"a flood of bad lines with raw bytes",
         [&] { WritePortsFile(flood + "COM5=/dev/five\n"); },
         "/dev/ttyS2",
         "/dev/five",
         {file + ":1: not a COM<n>=<device> line, skipped: bad \\x01 line 1",
          file + ":3: not a COM<n>=<device> line, skipped: bad \\x01 line 3",
          file + ": 7 more lines that are not COM<n>=<device> lines, skipped"},
         {":4:", "\x01"}},
        {"a variable too long to be a device",
         [&] { MapCom(3, std::string(5000, 'd')); },
         "/dev/ttyS2",
         "/dev/ttyS4",
         {"WXPENNANT_COM3 is not used: its 5000 characters are more than a device name may have "
          "(1023)"},
         {}},
    };
    for (const Case& c : cases) {
        UnmapAllComs();
        c.make();
        // The tool, which must not wait for the file either.
        const ToolResult listed = RunToolThatMustNotHang(PENNANT_PORTS_PATH, {});
        EXPECT_EQ(listed.status, 0) << c.what << "\n" << listed.err;
        EXPECT_NE(listed.out.find("Comm3  " + c.com3 + "  "), std::string::npos) << c.what;
        EXPECT_NE(listed.out.find("Comm5  " + c.com5 + "  "), std::string::npos) << c.what;
        // The program's open of the port: the device it tried, and what it
        // has to tell.
        for (const auto& [index, device] : {std::pair{2, c.com3}, std::pair{4, c.com5}}) {
            testing::internal::CaptureStdout();
            serial_open(index, 9600);
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(serial_device(index), device) << c.what;
        }
        const std::string notice = serial_open_notice(2);
        for (const std::string& line : c.told) {
            EXPECT_NE(listed.err.find("pennant-ports: " + line + "\n"), std::string::npos)
                << c.what << "\n" << listed.err;
            EXPECT_NE(notice.find(line + "\n"), std::string::npos) << c.what << "\n" << notice;
        }
        for (const std::string& text : c.notTold)
            EXPECT_EQ(notice.find(text), std::string::npos) << c.what << "\n" << notice;
        EXPECT_LE(std::count(notice.begin(), notice.end(), '\n'), 4) << c.what;
        CloseAllPorts();
    }
}

TEST_F(PennantPorts, SetWritesOnlyALineThatReadsBackAsItself)
{
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
        std::string written; // the file after it, which held "COM2=/dev/ttyUSB0\n"
    };
    const std::string kept = "COM2=/dev/ttyUSB0\n";
    const Case cases[] = {
        {{"set", "--force", "6", "/dev/a\nCOM5=/dev/b"}, 1, "no control characters", kept},
        {{"set", "--force", "6", "/dev/a\tb"}, 1, "no control characters", kept},
        {{"set", "7", board.DevicePath() + " "}, 1, "neither starts nor ends with a space", kept},
        {{"set", "--force", "7", " /dev/x"}, 1, "neither starts nor ends with a space", kept},
        {{"set", "--force", "7", "/dev/" + std::string(1100, 'n')}, 1, "too long for the ports file",
         kept},
        {{"set", "--force", "7", "dev_a"}, 0, "Comm7 opens", kept + "COM7=" + here + "/dev_a\n"},
    };
    for (const Case& c : cases) {
        WritePortsFile(kept);
        const ToolResult result = RunTool(PENNANT_PORTS_PATH, c.args);
        EXPECT_EQ(result.status, c.status) << c.says << "\n" << result.err;
        EXPECT_NE((result.err + result.out).find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(FileText(PortsFilePath()), c.written) << c.says;
    }
}

TEST_F(PennantPorts, SetNeverWritesOverAFileItCouldNotRead)
{
    const std::string file = PortsFilePath();
    for (const auto& make : {std::function<void()>([&] { mkdir(file.c_str(), 0700); }),
                             std::function<void()>([&] { mkfifo(file.c_str(), 0600); })}) {
        UnmapAllComs();
        make();
        const ToolResult set =
            RunToolThatMustNotHang(PENNANT_PORTS_PATH, {"set", "--force", "3", "/dev/ttyUSB3"});
        EXPECT_EQ(set.status, 1) << set.err;
        EXPECT_NE(set.err.find(file + ": not a regular file: the ports file is not used; nothing "
                               "written"),
                  std::string::npos)
            << set.err;
        struct stat st;
        ASSERT_EQ(lstat(file.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode)) << "left as it was";
        rmdir(file.c_str());
    }
}

TEST_F(PennantPorts, SetKeepsTheFilesModeAndWritesThroughALink)
{
    const std::string file = PortsFilePath();
    const std::string target = root + "/my-ports";
    WriteFile(target, "COM1=/dev/ttyUSB0");
    chmod(target.c_str(), 0600);
    ASSERT_EQ(symlink(target.c_str(), file.c_str()), 0);
    const ToolResult set = RunTool(PENNANT_PORTS_PATH, {"set", "--force", "2", "/dev/ttyUSB1"});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_NE(set.out.find(file + " is a link: writing " + target), std::string::npos) << set.out;
    EXPECT_EQ(FileText(target), "COM1=/dev/ttyUSB0\nCOM2=/dev/ttyUSB1\n");
    struct stat st;
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays";
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(PennantPorts, SetsAtTheSameTimeKeepEveryLine)
{
    WritePortsFile("");
    std::vector<pid_t> children;
    for (int number = 1; number <= SERIAL_OFFERED_PORT_COUNT; ++number) {
        const std::string n = std::to_string(number), device = "/dev/ttyUSB" + n;
        const pid_t child = fork();
        if (child == 0) {
            execl(PENNANT_PORTS_PATH, PENNANT_PORTS_PATH, "set", "--force", n.c_str(), device.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string written = FileText(PortsFilePath());
    for (int number = 1; number <= SERIAL_OFFERED_PORT_COUNT; ++number)
        EXPECT_NE(written.find("COM" + std::to_string(number) + "=/dev/ttyUSB" + std::to_string(number) +
                               "\n"),
                  std::string::npos)
            << written;
}

} // namespace
