/* Win32 backend: the Win32 communications functions, called as the
   port-name table and the mode texts expect. */
#include "serial_backend.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

struct serial_port {
    HANDLE handle;
    DCB line;
};

/* The failure class and the system's words for the last error. */
static serial_port* fail_open(serial_open_report* report)
{
    const DWORD error = GetLastError();
    size_t length;

    report->failure = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                          ? SERIAL_OPEN_MISSING
                      /* a port that another program holds is refused so */
                      : error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION
                          ? SERIAL_OPEN_HELD
                          : SERIAL_OPEN_OTHER;
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error,
                       0, report->reason, sizeof report->reason, NULL) == 0)
        snprintf(report->reason, sizeof report->reason, "error %lu", (unsigned long)error);
    /* The system's text ends with a line break of its own. */
    length = strlen(report->reason);
    while (length > 0 && (report->reason[length - 1] == '\n' || report->reason[length - 1] == '\r' ||
                          report->reason[length - 1] == ' '))
        report->reason[--length] = '\0';
    return NULL;
}

serial_port* serial_backend_open(const char* path, serial_open_report* report)
{
    serial_port* port;
    HANDLE handle;

    snprintf(report->device, sizeof report->device, "%s", path);
    /* Share mode 0 holds the port exclusively; all I/O is synchronous. */
    handle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return fail_open(report);
    port = calloc(1, sizeof *port);
    if (port == NULL) {
        CloseHandle(handle);
        report->failure = SERIAL_OPEN_OTHER;
        snprintf(report->reason, sizeof report->reason, "out of memory");
        return NULL;
    }
    port->handle = handle;
    return port;
}

int serial_backend_build_line(serial_port* port, const char* mode)
{
    /* Cleared first, so no flow control or other option is switched on. */
    memset(&port->line, 0, sizeof port->line);
    port->line.DCBlength = sizeof port->line;
    if (!BuildCommDCBA(mode, &port->line))
        return 0;
    port->line.fBinary = TRUE; /* Windows supports binary mode only */
    return 1;
}

int serial_backend_apply_line(serial_port* port)
{
    return SetCommState(port->handle, &port->line) != 0;
}

int serial_backend_set_timeouts(serial_port* port, int write_limit_ms)
{
    /* MAXDWORD with zero totals: a read returns at once with what has
       already been received. A write gives up after the limit, with the
       count of what went out. */
    COMMTIMEOUTS timeouts;

    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = (DWORD)write_limit_ms;
    return SetCommTimeouts(port->handle, &timeouts) != 0;
}

void serial_backend_discard_input(serial_port* port)
{
    PurgeComm(port->handle, PURGE_RXABORT | PURGE_RXCLEAR);
}

int serial_backend_read(serial_port* port, unsigned char* buffer, int size)
{
    DWORD received = 0;

    if (!ReadFile(port->handle, buffer, (DWORD)size, &received, NULL))
        return SERIAL_BACKEND_FAILED;
    return (int)received;
}

int serial_backend_write(serial_port* port, const unsigned char* data, int size)
{
    DWORD written = 0;

    /* A write that timed out succeeds with what it wrote. */
    if (!WriteFile(port->handle, data, (DWORD)size, &written, NULL))
        return SERIAL_BACKEND_FAILED;
    return (int)written;
}

int serial_backend_cts(serial_port* port, int* cts)
{
    DWORD status = 0;

    if (!GetCommModemStatus(port->handle, &status))
        return 0;
    *cts = (status & MS_CTS_ON) != 0;
    return 1;
}

void serial_backend_close(serial_port* port)
{
    CloseHandle(port->handle);
    free(port);
}
