#include "ComMap.h"

#include "serial.h"

#include <cstdlib>

namespace {

// The environment is the map a user can also set for one run.
std::string VariableFor(int number)
{
    return "WXPENNANT_COM" + std::to_string(number);
}

} // namespace

void MapCom(int number, const std::string& device)
{
    setenv(VariableFor(number).c_str(), device.c_str(), 1);
}

void UnmapAllComs()
{
    for (int number = 1; number <= SERIAL_PORT_COUNT; ++number)
        unsetenv(VariableFor(number).c_str());
}
