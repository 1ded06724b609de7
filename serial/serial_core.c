/* The portable part of the serial module: the port and rate tables, the
   argument checks, the order of the open steps and their messages. */
#include "serial.h"
#include "serial_backend.h"

#include <stddef.h>
#include <stdio.h>
#include <string.h>

static const char port_names[SERIAL_PORT_COUNT][10] = {
    "\\\\.\\COM1",  "\\\\.\\COM2",  "\\\\.\\COM3",  "\\\\.\\COM4",
    "\\\\.\\COM5",  "\\\\.\\COM6",  "\\\\.\\COM7",  "\\\\.\\COM8",
    "\\\\.\\COM9",  "\\\\.\\COM10", "\\\\.\\COM11", "\\\\.\\COM12",
    "\\\\.\\COM13", "\\\\.\\COM14", "\\\\.\\COM15", "\\\\.\\COM16",
};

static const struct {
    int baud;
    const char* mode;
} rates[] = {
    {110, "baud=110 data=8 parity=N stop=1"},
    {300, "baud=300 data=8 parity=N stop=1"},
    {600, "baud=600 data=8 parity=N stop=1"},
    {1200, "baud=1200 data=8 parity=N stop=1"},
    {2400, "baud=2400 data=8 parity=N stop=1"},
    {4800, "baud=4800 data=8 parity=N stop=1"},
    {9600, "baud=9600 data=8 parity=N stop=1"},
    {19200, "baud=19200 data=8 parity=N stop=1"},
    {38400, "baud=38400 data=8 parity=N stop=1"},
    {57600, "baud=57600 data=8 parity=N stop=1"},
    {115200, "baud=115200 data=8 parity=N stop=1"},
    {128000, "baud=128000 data=8 parity=N stop=1"},
    {256000, "baud=256000 data=8 parity=N stop=1"},
};

static serial_port* connections[SERIAL_PORT_COUNT];
/* The device each port last resolved to, kept after a close for whoever
   reports on the port. */
static char devices[SERIAL_PORT_COUNT][sizeof ((serial_open_report*)0)->device];
/* What each port's last open had to say besides, for the caller to show. */
static char notices[SERIAL_PORT_COUNT][sizeof ((serial_open_report*)0)->notice];
/* Why each port's last open failed, for the caller to show. */
static char failures[SERIAL_PORT_COUNT][sizeof ((serial_open_report*)0)->device +
                                        sizeof ((serial_open_report*)0)->reason + 160];

/* A device that takes no output must not hold its caller longer. */
enum { WRITE_LIMIT_MS = 500 };

/* The module's own lines, written at once: whoever watches standard output
   sees each when it happens, not when the program ends. */
static void say(const char* message)
{
    puts(message);
    fflush(stdout);
}

/* Why a device did not open: which, why, and what the user can do about
   it. */
static void explain_open_failure(int index, const serial_open_report* report)
{
    static const char* const advice[] = {
        "",
        "; is the board plugged in, and is this its port?",
        "; your user must be in the dialout group: sudo usermod -aG dialout $USER, "
        "then log in again",
        "; another program holds the port: close it and choose the port again",
        "; it is not a serial port",
        "",
    };
    const int failure = report->failure >= SERIAL_OPEN_MISSING && report->failure <= SERIAL_OPEN_OTHER
                            ? report->failure
                            : SERIAL_OPEN_OTHER;

    snprintf(failures[index], sizeof failures[index], "cannot open %s: %s%s", report->device,
             report->reason, advice[failure]);
}

/* The open connection of a valid index, or NULL: every operation but open
   refuses anything else without touching the platform. */
static serial_port* open_entry(int index)
{
    if ((unsigned)index >= SERIAL_PORT_COUNT)
        return NULL;
    return connections[index];
}

static const char* mode_for(int baud)
{
    size_t i;
    for (i = 0; i < sizeof rates / sizeof rates[0]; ++i)
        if (rates[i].baud == baud)
            return rates[i].mode;
    return NULL;
}

/* Closes the device after a failed set-up step and says which step. */
static int fail_after_open(int index, serial_port* port, const char* message)
{
    say(message);
    snprintf(failures[index], sizeof failures[index], "cannot set up %s: %s", devices[index],
             message);
    serial_backend_close(port);
    return 1;
}

int serial_open(int index, int baud)
{
    const char* mode;
    serial_port* port;
    serial_open_report report;

    if ((unsigned)index >= SERIAL_PORT_COUNT) {
        say("illegal comport number");
        return 1;
    }
    /* Whatever this open says is its own, on every way out of it. */
    failures[index][0] = '\0';
    notices[index][0] = '\0';
    mode = mode_for(baud);
    if (mode == NULL) {
        say("invalid baudrate");
        return 1;
    }
    /* A second open of an open entry would otherwise leave the first
       connection holding the port with nothing left to close it. */
    serial_close(index);

    memset(&report, 0, sizeof report);
    port = serial_backend_open(port_names[index], &report);
    memcpy(devices[index], report.device, sizeof devices[index]);
    devices[index][sizeof devices[index] - 1] = '\0';
    memcpy(notices[index], report.notice, sizeof notices[index]);
    notices[index][sizeof notices[index] - 1] = '\0';
    if (port == NULL) {
        say("unable to open comport");
        explain_open_failure(index, &report);
        return 1;
    }
    if (!serial_backend_build_line(port, mode))
        return fail_after_open(index, port, "unable to set comport dcb settings");
    if (!serial_backend_apply_line(port))
        return fail_after_open(index, port, "unable to set comport cfg settings");
    if (!serial_backend_set_timeouts(port, WRITE_LIMIT_MS))
        return fail_after_open(index, port, "unable to set comport time-out settings");
    /* What arrived while nobody held the port is not this connection's. */
    serial_backend_discard_input(port);

    connections[index] = port;
    return 0;
}

int serial_poll(int index, unsigned char* buffer, int size)
{
    serial_port* port = open_entry(index);
    int n;

    if (port == NULL || size < 1)
        return 0;
    n = serial_backend_read(port, buffer, size < SERIAL_READ_CAP ? size : SERIAL_READ_CAP);
    if (n == SERIAL_BACKEND_HUNG_UP) {
        /* Releasing the device lets a re-plugged board come back under the
           same name; until then the port reads like one with no data. */
        serial_close(index);
        return 0;
    }
    return n > 0 ? n : 0;
}

int serial_send_byte(int index, unsigned char byte)
{
    serial_port* port = open_entry(index);

    if (port == NULL)
        return 0;
    return serial_backend_write(port, &byte, 1) == 1 ? 0 : -1;
}

int serial_send_buffer(int index, const unsigned char* buffer, int size)
{
    serial_port* port = open_entry(index);
    int written;

    if (port == NULL || size < 0)
        return -1;
    written = serial_backend_write(port, buffer, size);
    /* Bytes that the device did not take within the limit are dropped; a
       write that took none failed. */
    return written == SERIAL_BACKEND_FAILED || (written == 0 && size > 0) ? -1 : written;
}

void serial_send_string(int index, const char* text)
{
    while (*text != '\0')
        serial_send_byte(index, (unsigned char)*text++);
}

int serial_cts_enabled(int index)
{
    serial_port* port = open_entry(index);
    int cts = 0;

    if (port == NULL || !serial_backend_cts(port, &cts))
        return 0;
    return cts ? 1 : 0;
}

void serial_close(int index)
{
    serial_port* port = open_entry(index);

    if (port == NULL)
        return;
    connections[index] = NULL;
    serial_backend_close(port);
}

int serial_is_open(int index)
{
    return open_entry(index) != NULL;
}

const char* serial_open_notice(int index)
{
    if ((unsigned)index >= SERIAL_PORT_COUNT)
        return "";
    return notices[index];
}

const char* serial_open_failure(int index)
{
    if ((unsigned)index >= SERIAL_PORT_COUNT)
        return "";
    return failures[index];
}

const char* serial_device(int index)
{
    if ((unsigned)index >= SERIAL_PORT_COUNT)
        return "";
    return devices[index];
}
