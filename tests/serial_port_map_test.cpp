// Which device each COM port opens on Linux: the environment, the user's
// ports file, the default; and a real open that follows the file.
#include "ComMap.h"
#include "DeviceQueue.h"
#include "PtyPair.h"
#include "serial.h"
#include "serial_port_map.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// These tests set up COM mappings through the environment and the ports file, then look at the
// result in two ways: most read the resolved map or the file's path, and the last opens a port and
// counts the descriptors on each device. The map and the open calls index ports from zero, so COM3
// is entry 2 throughout. Environment and file outlive a single test, so the fixture clears them
// after each one.
class PortMap : public testing::Test {
protected:
    void TearDown() override
    {
        // Runs even after a failed ASSERT, and closes the port that the last test leaves open.
        CloseAllPorts();
        UnmapAllComs();
    }

    // COM3's mapping, and what reading the map wrote to standard error.
    serial_port_mapping Com3(std::string* errors = nullptr)
    {
        serial_port_mapping map[SERIAL_PORT_COUNT];
        char problems[1024];
        serial_port_map(map, problems, sizeof problems);
        if (errors != nullptr)
            *errors = problems;
        return map[2];
    }
};

TEST_F(PortMap, TheEnvironmentThenTheFileThenTheDefault)
{
    struct Case {
        const char* what;
        const char* environment; // nullptr: unset
        const char* file;        // nullptr: no file
        const char* device;
        int source;
    };
    const Case cases[] = {
        {"the environment wins", "/dev/env", "COM3=/dev/file\n", "/dev/env", SERIAL_MAP_ENVIRONMENT},
        {"an empty variable counts as unset", "", "COM3=/dev/file\n", "/dev/file", SERIAL_MAP_FILE},
        {"the file", nullptr, "COM3=/dev/file\n", "/dev/file", SERIAL_MAP_FILE},
        {"no line for the port", nullptr, "COM4=/dev/file\n", "/dev/ttyS2", SERIAL_MAP_DEFAULT},
        {"no file", nullptr, nullptr, "/dev/ttyS2", SERIAL_MAP_DEFAULT},
        {"the environment over the default", "/dev/env", nullptr, "/dev/env",
         SERIAL_MAP_ENVIRONMENT},
        {"comments, blank lines and spaces",
         nullptr, "# my board\n\n   \n  COM3 = /dev/serial/by-id/usb-TI  \n# COM3=/dev/no\n",
         "/dev/serial/by-id/usb-TI", SERIAL_MAP_FILE},
        {"the first line for a port", nullptr, "COM3=/dev/first\nCOM3=/dev/second\n",
         "/dev/first", SERIAL_MAP_FILE},
        {"Windows line ends", nullptr, "COM3=/dev/file\r\n", "/dev/file", SERIAL_MAP_FILE},
    };
    for (const Case& c : cases) {
        // Clears what the previous row set. Without it the row with comments and blank lines,
        // which sets no variable, would still see /dev/env from the row before.
        UnmapAllComs();
        // An empty string is still set here, unlike nullptr, so that a variable present but empty
        // is tested apart from an absent one.
        if (c.environment != nullptr)
            MapCom(3, c.environment);
        if (c.file != nullptr)
            WritePortsFile(c.file);
        const serial_port_mapping com3 = Com3();
        EXPECT_STREQ(com3.device, c.device) << c.what;
        EXPECT_EQ(com3.source, c.source) << c.what;
    }
}

TEST_F(PortMap, MalformedLinesAreReportedWithTheirNumbersAndSkipped)
{
    WritePortsFile("# ports\n"
                   "COM3 /dev/no-equals\n"
                   "COM0=/dev/zero-port\n"
                   "COM17=/dev/too-high\n"
                   "COMx=/dev/no-number\n"
                   "COM3=\n"
                   "ttyACM0\n"
                   "COM3=/dev/good\n");
    std::string errors;
    EXPECT_STREQ(Com3(&errors).device, "/dev/good");
    // The first three by their numbers, the rest counted.
    for (int line = 2; line <= 4; ++line)
        EXPECT_NE(errors.find(PortsFilePath() + ":" + std::to_string(line) + ": not a COM<n>=<device> line"),
                  std::string::npos)
            << line << "\n" << errors;
    EXPECT_NE(errors.find(PortsFilePath() + ": 3 more lines that are not COM<n>=<device> lines, skipped"),
              std::string::npos)
        << errors;
    for (const char* other : {":1:", ":5:", ":8:"})
        EXPECT_EQ(errors.find(other), std::string::npos) << errors;
}

TEST_F(PortMap, TheFileLivesInTheUsersConfigurationFolder)
{
    char path[256];
    const std::string ours = PortsFilePath(); // this process's configuration folder
    ASSERT_TRUE(serial_ports_file(path, sizeof path));
    EXPECT_EQ(std::string(path), ours);
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returns.
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ours, config + "/wxpennant/ports");
    // An empty variable counts as unset here too, so the path falls back to .config under HOME.
    setenv("XDG_CONFIG_HOME", "", 1);
    const char* home = std::getenv("HOME");
    setenv("HOME", "/home/someone", 1);
    ASSERT_TRUE(serial_ports_file(path, sizeof path));
    EXPECT_STREQ(path, "/home/someone/.config/wxpennant/ports");
    // Eight bytes can't hold the path, and that is reported as failure instead of a shortened
    // path.
    EXPECT_FALSE(serial_ports_file(path, 8));
    if (home != nullptr)
        setenv("HOME", home, 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

TEST_F(PortMap, EveryOpenReadsTheFileAfresh)
{
    PtyPair first, second;
    WritePortsFile("COM3=" + first.DevicePath() + "\n");
    ASSERT_EQ(serial_open(2, 9600), 0);
    EXPECT_EQ(DescriptorsOn(first.DevicePath()), 1);
    EXPECT_EQ(serial_device(2), first.DevicePath());
    serial_close(2);

    // Only the file changes between the two opens; no call tells the module to reload it.
    WritePortsFile("# the board moved\nCOM3=" + second.DevicePath() + "\n");
    ASSERT_EQ(serial_open(2, 9600), 0);
    // The close above released the first device, so a count of 0 shows that the second open didn't
    // return to it.
    EXPECT_EQ(DescriptorsOn(first.DevicePath()), 0);
    EXPECT_EQ(DescriptorsOn(second.DevicePath()), 1);
}

} // namespace
