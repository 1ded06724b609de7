#include "ComMap.h"

#include "serial.h"
#include "serial_port_map.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string VariableFor(int number)
{
    char name[32];
    serial_port_variable(number, name, sizeof name);
    return name;
}

std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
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
        setenv("XDG_CONFIG_HOME", m_path.c_str(), 1);
        char file[1024];
        if (!serial_ports_file(file, sizeof file))
            throw std::runtime_error("no path for the ports file");
        m_portsFile = file;
        mkdir(FolderOf(m_portsFile).c_str(), 0700);
    }
    ~ConfigFolder()
    {
        std::remove(m_portsFile.c_str());
        for (std::string folder = FolderOf(m_portsFile); folder.size() >= m_path.size();
             folder = FolderOf(folder))
            rmdir(folder.c_str());
    }
    const std::string& PortsFile() const { return m_portsFile; }

private:
    std::string m_path;
    std::string m_portsFile;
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
    // pennant-ports' lock beside it.
    std::remove((PortsFilePath() + ".lock").c_str());
}

void CloseAllPorts()
{
    for (int i = 0; i < SERIAL_PORT_COUNT; ++i)
        serial_close(i);
}
