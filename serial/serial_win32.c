/* Win32 backend: the Win32 communications functions, called as the
   port-name table and the mode texts expect. */
#include "serial_backend.h"

#include <stdlib.h>
#include <string.h>
#include <windows.h>

struct serial_port {
    HANDLE handle;
    DCB line;
};

serial_port* serial_backend_open(const char* path)
{
    serial_port* port;
    /* Share mode 0 holds the port exclusively; all I/O is synchronous. */
    HANDLE handle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL,
                                OPEN_EXISTING, 0, NULL);

    if (handle == INVALID_HANDLE_VALUE)
        return NULL;
    port = calloc(1, sizeof *port);
    if (port == NULL) {
        CloseHandle(handle);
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

int serial_backend_set_timeouts(serial_port* port)
{
    /* MAXDWORD with zero totals: a read returns at once with what has
       already been received; writes have no time-out. */
    COMMTIMEOUTS timeouts;

    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = 0;
    return SetCommTimeouts(port->handle, &timeouts) != 0;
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
