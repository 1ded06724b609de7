// pennant-ports: lists the serial devices present and the Comm map in
// force, and sets or removes a Comm port's line in the user's ports file.
#include "ExitStatus.h"
#include "PortsFileLines.h"
#include "serial.h"
#include "serial_port_map.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <getopt.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kComms = SERIAL_OFFERED_PORT_COUNT; // as many as the Comm dialog offers

void Usage(FILE* out)
{
    std::fprintf(out, "Usage: pennant-ports [--root DIR]\n"
               "  or:  pennant-ports [--root DIR] set [--force] N DEVICE\n"
               "  or:  pennant-ports unset N\n"
               "With no command, lists the serial devices present (/dev/serial/by-id,\n"
               "/dev/ttyACM*, /dev/ttyUSB*) with their USB names and ids, then the device\n"
               "that each of Comm1 to Comm%d opens in wxPennant: " SERIAL_PORT_VARIABLE_PREFIX "<n> when\n"
               "set, else the line COM<n>=<device> of the ports file, else /dev/ttyS<n-1>.\n"
               "\n"
               "  set N DEVICE   make Comm N open DEVICE (its /dev/serial/by-id name when\n"
               "                 it has one, which stays the same across replugs); a\n"
               "                 device that is not a serial port is refused\n"
               "  --force        with set: write the line anyway, for a device that is\n"
               "                 not there yet or that cannot be checked\n"
               "  unset N        remove Comm N's line: it opens its default again\n"
               "  --root DIR     look for devices under DIR instead of /\n"
               "\n"
               "The ports file is $XDG_CONFIG_HOME/" SERIAL_PORTS_FILE_NAME
               " (~/.config/" SERIAL_PORTS_FILE_NAME "\n"
               "when XDG_CONFIG_HOME is unset); wxPennant reads it at every Comm > Comm.\n",
               kComms);
}

std::string Join(const std::string& root, const std::string& path)
{
    return root == "/" ? path : root + path;
}

std::string RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? resolved : "";
}

// The entries of a folder whose names match the pattern, sorted.
std::vector<std::string> Entries(const std::string& folder, const char* pattern)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.' && fnmatch(pattern, entry->d_name, 0) == 0)
                names.push_back(folder + "/" + entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string FirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The name of what a link points at, one step: "ttyACM0" for a by-id link.
std::string LinkedName(const std::string& link)
{
    char target[PATH_MAX];
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    const std::string path = n > 0 ? std::string(target, static_cast<std::size_t>(n)) : link;
    return path.substr(path.rfind('/') + 1);
}

// "Texas Instruments XDS110 (0451:bef3)" for a USB serial device such as
// "ttyACM0", from the USB device folder above the tty's own in sysfs; ""
// when there is none.
std::string UsbDescription(const std::string& root, const std::string& name)
{
    std::string folder = RealPath(Join(root, "/sys/class/tty/" + name + "/device"));
    for (int up = 0; up < 4 && !folder.empty(); ++up) {
        const std::string vendor = FirstLine(folder + "/idVendor");
        if (!vendor.empty()) {
            std::string text = FirstLine(folder + "/manufacturer");
            const std::string product = FirstLine(folder + "/product");
            if (!product.empty())
                text += (text.empty() ? "" : " ") + product;
            return text + (text.empty() ? "" : " ") + "(" + vendor + ":" +
                   FirstLine(folder + "/idProduct") + ")";
        }
        folder = folder.substr(0, folder.rfind('/'));
    }
    return "";
}

void ListDevices(const std::string& root)
{
    std::printf("Serial devices:\n");
    int shown = 0;
    for (const std::string& link : Entries(Join(root, "/dev/serial/by-id"), "*")) {
        std::printf("  %s -> %s  %s\n", link.c_str(), RealPath(link).c_str(),
                    UsbDescription(root, LinkedName(link)).c_str());
        ++shown;
    }
    for (const char* pattern : {"ttyACM*", "ttyUSB*"}) {
        for (const std::string& device : Entries(Join(root, "/dev"), pattern)) {
            std::printf("  %s  %s\n", device.c_str(),
                        UsbDescription(root, device.substr(device.rfind('/') + 1)).c_str());
            ++shown;
        }
    }
    if (shown == 0)
        std::printf("  none found (is the board plugged in?)\n");
}

std::string PortsFile()
{
    char path[1024];
    return serial_ports_file(path, sizeof path) ? path : "";
}

void ListMap()
{
    static const char* const sources[] = {"", "environment", "ports file", "default"};
    serial_port_mapping map[SERIAL_PORT_COUNT];
    char problems[1024];
    serial_port_map(map, problems, sizeof problems);
    for (const char* line = problems; *line != '\0';) {
        const std::size_t length = std::strcspn(line, "\n");
        std::fprintf(stderr, "pennant-ports: %.*s\n", static_cast<int>(length), line);
        line += length + (line[length] == '\n' ? 1 : 0);
    }
    std::printf("\nComm ports (ports file: %s):\n", PortsFile().c_str());
    for (int i = 0; i < kComms; ++i)
        std::printf("  Comm%-2d %s  (%s)\n", i + 1, map[i].device, sources[map[i].source]);
}

bool ParseComm(const char* text, int* number)
{
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 1 || n > kComms) {
        std::fprintf(stderr, "pennant-ports: %s is not a Comm number from 1 to %d\n", text, kComms);
        return false;
    }
    *number = static_cast<int>(n);
    return true;
}

bool Refuse(const std::string& why)
{
    std::fprintf(stderr, "pennant-ports: %s\n", why.c_str());
    return false;
}

// The ports file's lines, none when there is no file. False, with the
// reason told, when it cannot be read whole: then nothing may be written
// over it.
bool ReadLines(const std::string& path, std::vector<std::string>* lines)
{
    char problems[1024] = "";
    std::size_t length = 0;
    char* text = serial_ports_file_text(path.c_str(), &length, problems, sizeof problems);
    if (text == nullptr && problems[0] != '\0')
        return Refuse(std::string(problems, std::strcspn(problems, "\n")) + "; nothing written");
    for (std::size_t at = 0; at < length;) {
        const char* end = static_cast<const char*>(std::memchr(text + at, '\n', length - at));
        const std::size_t next = end != nullptr ? static_cast<std::size_t>(end - text) : length;
        lines->emplace_back(text + at, next - at);
        at = next + 1;
    }
    std::free(text);
    return true;
}

void MakeFolders(const std::string& folder)
{
    for (std::size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
        mkdir(folder.substr(0, at).c_str(), 0755);
    mkdir(folder.c_str(), 0755);
}

// Replaces the file at once, keeping its permissions: a reader sees the
// old lines or the new ones.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines, mode_t mode)
{
    const std::string folder = path.substr(0, path.rfind('/'));
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return Refuse("cannot write in " + folder + ": " + std::strerror(errno));
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                         fchmod(fd, mode) == 0 && fsync(fd) == 0;
    close(fd);
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return Refuse("cannot write " + path + ": " + std::strerror(error));
    }
    return true;
}

// The file that set and unset change: the ports file, or what it links
// to, which is then written in its place so that the link stays. Empty,
// with the reason told, for a link to nothing.
std::string FileToChange(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    const std::string target = RealPath(path);
    if (target.empty()) {
        Refuse(path + " is a link to " + LinkedName(path) + ", which is not there; nothing written");
        return "";
    }
    std::printf("%s is a link: writing %s\n", path.c_str(), target.c_str());
    return target;
}

// The device's /dev/serial/by-id name when it has one, else the device:
// also when it is not there (yet), and no link can be told to name it.
std::string StableName(const std::string& root, const std::string& device)
{
    const std::string target = RealPath(device);
    if (target.empty())
        return device;
    for (const std::string& link : Entries(Join(root, "/dev/serial/by-id"), "*"))
        if (RealPath(link) == target)
            return link;
    return device;
}

// Empty when the device is a terminal, as a serial port is, or may be one
// that this user cannot open (that the program says when it tries); else
// why it is none.
std::string WhyNoSerialPort(const char* device)
{
    struct stat st;
    if (stat(device, &st) != 0)
        return std::string(device) + " does not exist";
    if (!S_ISCHR(st.st_mode))
        return std::string(device) + " is not a serial port: not a character device";
    // Without waiting for a modem line, and without becoming its terminal.
    const int fd = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || errno == EPERM || errno == EBUSY
                   ? ""
                   : std::string(device) + " does not open: " + std::strerror(errno);
    termios tio;
    const bool terminal = tcgetattr(fd, &tio) == 0;
    close(fd);
    return terminal ? "" : std::string(device) + " is not a serial port: not a terminal";
}

// The device as its line stores it: absolute, by its stable name when it
// has one. Empty, with the reason told, for a name that the ports file's
// lines cannot hold as it is.
std::string StoredDevice(const std::string& root, const std::string& device, bool force)
{
    for (unsigned char c : device)
        if (std::iscntrl(c)) {
            Refuse("a device name holds no control characters (a line break, a tab); nothing "
                   "written");
            return "";
        }
    if (device.empty() || std::isspace(static_cast<unsigned char>(device.front())) ||
        std::isspace(static_cast<unsigned char>(device.back()))) {
        Refuse("\"" + device + "\": a device name neither starts nor ends with a space; nothing "
               "written");
        return "";
    }
    const std::string whyNot = force ? "" : WhyNoSerialPort(device.c_str());
    if (!whyNot.empty()) {
        Refuse(whyNot + "; nothing written (--force writes it anyway)");
        return "";
    }
    // The program resolves the name from its own folder, not this one's.
    std::string absolute = device;
    if (device[0] != '/') {
        char here[PATH_MAX];
        if (getcwd(here, sizeof here) == nullptr) {
            Refuse(std::string("cannot tell this folder: ") + std::strerror(errno));
            return "";
        }
        absolute = std::string(here) + "/" + device;
    }
    return StableName(root, absolute);
}

// Holds the lock beside the ports file: one set or unset at a time reads,
// changes and writes it, so that none undoes another's line.
class PortsFileLock {
public:
    explicit PortsFileLock(const std::string& path)
        : m_fd(open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        if (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~PortsFileLock()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    PortsFileLock(const PortsFileLock&) = delete;
    PortsFileLock& operator=(const PortsFileLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The line that sets Comm `number` to the device, or "" to unset it (a
// null device). False, with the reason told, when it is not to be written.
bool LineToWrite(const std::string& root, int number, const char* device, bool force, std::string* line)
{
    line->clear();
    if (device == nullptr)
        return true;
    const std::string stored = StoredDevice(root, device, force);
    if (stored.empty())
        return false;
    char text[2048];
    int parsedNumber = 0;
    char parsed[sizeof serial_port_mapping{}.device];
    // Written only as the program will read it back.
    if (!serial_ports_format_line(number, stored.c_str(), text, sizeof text) ||
        serial_ports_parse_line(text, &parsedNumber, parsed, sizeof parsed) != 1 || stored != parsed)
        return Refuse("the name " + stored + " is too long for the ports file; nothing written");
    *line = text;
    return true;
}

// The ports file at `path` with the port's line changed, under its lock.
bool ChangePortsFile(const std::string& path, int number, const std::string& line)
{
    const PortsFileLock lock(path);
    if (!lock.Held())
        return Refuse("cannot lock " + path + ".lock: " + std::strerror(errno) + "; nothing written");
    std::vector<std::string> lines;
    if (!ReadLines(path, &lines))
        return false;
    struct stat st;
    return WriteLines(path, PortLinesChanged(lines, number, line),
                      stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0644);
}

// What the change makes of the port, and the variable that wins over it.
void TellChanged(int number, const std::string& line, const std::string& path)
{
    if (line.empty())
        std::printf("Comm%d opens its default again (%s)\n", number, path.c_str());
    else
        std::printf("Comm%d opens %s (%s)\n", number, line.c_str() + line.find('=') + 1, path.c_str());
    char variable[32];
    serial_port_variable(number, variable, sizeof variable);
    const char* overriding = std::getenv(variable);
    if (overriding != nullptr && *overriding != '\0')
        std::printf("Note: %s is set here (%s), and wins over the file while it is.\n", variable, overriding);
}

int SetOrUnset(const std::string& root, int number, const char* device, bool force)
{
    const std::string portsFile = PortsFile();
    if (portsFile.empty()) {
        std::fputs("pennant-ports: neither XDG_CONFIG_HOME nor HOME is set\n", stderr);
        return kExitFailure;
    }
    std::string line;
    if (!LineToWrite(root, number, device, force, &line))
        return kExitFailure;
    MakeFolders(portsFile.substr(0, portsFile.rfind('/')));
    const std::string path = FileToChange(portsFile);
    if (path.empty() || !ChangePortsFile(path, number, line))
        return kExitFailure;
    TellChanged(number, line, path);
    return kExitSuccess;
}

enum OptionKey { kRoot = 1, kForce, kHelp };

// Before the command: --root and --help; after set: --force. Each pass
// stops at the first operand, so that "unset -1" is told its number is
// none, as a device name that starts with a dash is taken as it is.
const option kOptions[] = {
    {"root", required_argument, nullptr, kRoot},
    {"help", no_argument, nullptr, kHelp},
    {nullptr, 0, nullptr, 0},
};
const option kSetOptions[] = {
    {"force", no_argument, nullptr, kForce},
    {nullptr, 0, nullptr, 0},
};

// The operands of argv after its options, from argv[1]; false when an
// option is none of `options`. Each option found goes to *found.
bool Operands(int argc, char** argv, const option* options, std::vector<int>* found, std::string* root,
              std::vector<std::string>* operands)
{
    opterr = 0; // its own usage text, not getopt's words
    optind = 0; // a pass of its own, from argv[1]
    for (int key; (key = getopt_long(argc, argv, "+:", options, nullptr)) != -1;) {
        if (key == '?' || key == ':')
            return false;
        if (key == kRoot)
            *root = optarg;
        found->push_back(key);
    }
    operands->assign(argv + optind, argv + argc);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string root = "/";
    std::vector<int> found;
    std::vector<std::string> args;
    if (!Operands(argc, argv, kOptions, &found, &root, &args)) {
        Usage(stderr);
        return kExitBadInput;
    }
    const bool help = std::find(found.begin(), found.end(), kHelp) != found.end();
    if (help && args.empty()) {
        Usage(stdout);
        return kExitSuccess;
    }
    if (args.empty() && !help) {
        ListDevices(root);
        ListMap();
        return kExitSuccess;
    }
    int number = 0;
    const int command = argc - static_cast<int>(args.size()); // where "set" or "unset" stands
    if (!help && args[0] == "set") {
        std::vector<int> setFound;
        std::vector<std::string> operands;
        if (Operands(static_cast<int>(args.size()), argv + command, kSetOptions, &setFound, &root, &operands) &&
            operands.size() == 2)
            return ParseComm(operands[0].c_str(), &number)
                       ? SetOrUnset(root, number, operands[1].c_str(), !setFound.empty())
                       : kExitFailure;
    }
    if (!help && args[0] == "unset" && args.size() == 2)
        return ParseComm(args[1].c_str(), &number) ? SetOrUnset(root, number, nullptr, false) : kExitFailure;
    Usage(stderr);
    return kExitBadInput;
}
