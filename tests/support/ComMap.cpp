#include "ComMap.h"

#include "serial.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string VariableFor(int number)
{
    return "WXPENNANT_COM" + std::to_string(number);
}

// This process's configuration folder, made on first use and pointed at
// by XDG_CONFIG_HOME, so that no test sees the user's own ports file;
// removed when the process ends.
class ConfigFolder {
public:
    ConfigFolder()
    {
        char pattern[] = "/tmp/wxpennant-config-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            throw std::runtime_error("no folder for the ports file");
        m_path = pattern;
        mkdir((m_path + "/wxpennant").c_str(), 0700);
        setenv("XDG_CONFIG_HOME", m_path.c_str(), 1);
    }
    ~ConfigFolder()
    {
        std::remove(PortsFile().c_str());
        rmdir((m_path + "/wxpennant").c_str());
        rmdir(m_path.c_str());
    }
    std::string PortsFile() const { return m_path + "/wxpennant/ports"; }

private:
    std::string m_path;
};

const ConfigFolder& Config()
{
    static const ConfigFolder folder;
    return folder;
}

} // namespace

void MapCom(int number, const std::string& device)
{
    Config();
    setenv(VariableFor(number).c_str(), device.c_str(), 1);
}

std::string PortsFilePath()
{
    return Config().PortsFile();
}

void WritePortsFile(const std::string& text)
{
    std::ofstream(PortsFilePath(), std::ios::trunc) << text;
}

void UnmapAllComs()
{
    for (int number = 1; number <= SERIAL_PORT_COUNT; ++number)
        unsetenv(VariableFor(number).c_str());
    std::remove(PortsFilePath().c_str());
}
