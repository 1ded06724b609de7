#include "FakeSerialBackend.h"

#include "serial_backend.h"

#include <algorithm>
#include <cstdio>

struct serial_port {
    std::string path;
};

namespace fake_serial {

Backend& State()
{
    static Backend backend;
    return backend;
}

void Reset()
{
    State() = Backend();
}

} // namespace fake_serial

using fake_serial::Fail;
using fake_serial::State;

extern "C" {

serial_port* serial_backend_open(const char* path, serial_open_report* report)
{
    State().calls.push_back(std::string("open ") + path);
    std::snprintf(report->device, sizeof report->device, "/dev/fake-%s", path + 4);
    if (State().fail == Fail::Open) {
        report->failure = State().openFailure;
        std::snprintf(report->reason, sizeof report->reason, "the fake's reason");
        return nullptr;
    }
    ++State().openConnections;
    return new serial_port{path};
}

int serial_backend_build_line(serial_port*, const char* mode)
{
    State().calls.push_back(std::string("build ") + mode);
    return State().fail != Fail::BuildLine;
}

int serial_backend_apply_line(serial_port*)
{
    State().calls.push_back("apply");
    return State().fail != Fail::ApplyLine;
}

int serial_backend_set_timeouts(serial_port*, int writeLimitMs)
{
    State().calls.push_back("timeouts " + std::to_string(writeLimitMs));
    return State().fail != Fail::Timeouts;
}

void serial_backend_discard_input(serial_port*)
{
    State().calls.push_back("discard input");
    State().incoming.clear();
}

int serial_backend_read(serial_port*, unsigned char* buffer, int size)
{
    State().calls.push_back("read " + std::to_string(size));
    if (State().hangUpOnRead)
        return SERIAL_BACKEND_HUNG_UP;
    if (State().fail == Fail::Read)
        return SERIAL_BACKEND_FAILED;
    auto& incoming = State().incoming;
    const int n = std::min<int>(size, static_cast<int>(incoming.size()));
    std::copy(incoming.begin(), incoming.begin() + n, buffer);
    incoming.erase(incoming.begin(), incoming.begin() + n);
    return n;
}

int serial_backend_write(serial_port*, const unsigned char* data, int size)
{
    State().calls.push_back("write " + std::to_string(size));
    if (State().fail == Fail::Write)
        return SERIAL_BACKEND_FAILED;
    const int taken = State().writeTakes < 0 ? size : std::min(size, State().writeTakes);
    State().written.insert(State().written.end(), data, data + taken);
    return taken;
}

int serial_backend_cts(serial_port*, int* cts)
{
    State().calls.push_back("cts");
    if (State().fail == Fail::Cts)
        return 0;
    *cts = State().cts;
    return 1;
}

void serial_backend_close(serial_port* port)
{
    State().calls.push_back("close " + port->path);
    --State().openConnections;
    delete port;
}

} // extern "C"
