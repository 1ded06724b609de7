// pennant-ports run as a user runs it: the listing, set and unset, and what
// it refuses. The ports file is this test's own (ComMap), the devices are
// pseudo-terminals behind the names a USB board gets, in a folder of the
// test's standing in for /.
#include "ComMap.h"
#include "PtyPair.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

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

TEST_F(PennantPorts, ForceWritesWhatCannotBeCheckedNow)
{
    for (const char* device : {"/dev/wxpennant-not-plugged-in-yet", "/dev/null"}) {
        WritePortsFile("");
        const ToolResult set = RunTool(PENNANT_PORTS_PATH, {"set", "--force", "4", device});
        EXPECT_EQ(set.status, 0) << set.err;
        EXPECT_EQ(FileText(PortsFilePath()), std::string("COM4=") + device + "\n");
    }
}

} // namespace
