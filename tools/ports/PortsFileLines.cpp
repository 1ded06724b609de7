/*
 * Lets the parser for the ports file decide which lines belong to a port, then rebuilds the list
 * in one pass.
 */
#include "PortsFileLines.h"

#include "serial.h"
#include "serial_port_map.h"

namespace {

bool IsLineFor(const std::string& line, int number)
{
    int n = 0;
    char device[SERIAL_DEVICE_NAME_SIZE];
    // The number counts only when the parser returns 1; otherwise the line is kept.
    return serial_ports_parse_line(line.c_str(), &n, device, sizeof device) == 1 && n == number;
}

} // namespace

std::vector<std::string> PortLinesChanged(const std::vector<std::string>& lines, int number,
                                          const std::string& line)
{
    // Starting as placed makes an empty line drop matches and append nothing.
    bool placed = line.empty();
    std::vector<std::string> changed;
    for (const std::string& old : lines) {
        // For 3, COM3=a, COM4=b, COM3=c with COM3=d become COM3=d, COM4=b.
        if (!IsLineFor(old, number)) {
            changed.push_back(old);
        } else if (!placed) {
            changed.push_back(line);
            placed = true;
        }
    }
    if (!placed)
        changed.push_back(line);
    return changed;
}
