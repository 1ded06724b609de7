/* POSIX backend: the COM names map to terminal devices, termios sets the
   line up, and a non-blocking descriptor makes reads never wait. */
#define _DEFAULT_SOURCE
#include "serial_backend.h"
#include "serial_line_speed.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

struct serial_port {
    int fd;
    unsigned baud;
    int data_bits;
    char parity;
    int stop_bits;
};

/* "\\.\COM<n>" is the device named by WXPENNANT_COM<n> when that is set
   (a Launchpad usually shows up as /dev/ttyACM0), else /dev/ttyS<n-1>. */
static int device_path(const char* port_name, char* path, size_t size)
{
    const char* digits = strstr(port_name, "COM");
    char variable[32];
    const char* mapped;
    int number;

    if (digits == NULL || sscanf(digits + 3, "%d", &number) != 1 || number < 1)
        return 0;
    snprintf(variable, sizeof variable, "WXPENNANT_COM%d", number);
    mapped = getenv(variable);
    if (mapped != NULL && *mapped != '\0')
        return snprintf(path, size, "%s", mapped) < (int)size;
    return snprintf(path, size, "/dev/ttyS%d", number - 1) < (int)size;
}

serial_port* serial_backend_open(const char* port_name)
{
    char path[4096];
    serial_port* port;
    int fd;

    if (!device_path(port_name, path, sizeof path))
        return NULL;
    fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return NULL;
    /* TIOCEXCL keeps other users out, but root passes it, so the lock is
       what makes the port exclusive for everyone, this process included. */
    if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return NULL;
    }
    ioctl(fd, TIOCEXCL);
    port = calloc(1, sizeof *port);
    if (port == NULL) {
        close(fd);
        return NULL;
    }
    port->fd = fd;
    return port;
}

int serial_backend_build_line(serial_port* port, const char* mode)
{
    unsigned baud;
    int data_bits, stop_bits, consumed = -1;
    char parity;

    if (sscanf(mode, "baud=%u data=%d parity=%c stop=%d%n", &baud, &data_bits,
               &parity, &stop_bits, &consumed) != 4 ||
        mode[consumed] != '\0' || baud == 0 || data_bits < 5 || data_bits > 8 ||
        parity == '\0' || strchr("NEO", parity) == NULL ||
        (stop_bits != 1 && stop_bits != 2))
        return 0;
    port->baud = baud;
    port->data_bits = data_bits;
    port->parity = parity;
    port->stop_bits = stop_bits;
    return 1;
}

int serial_backend_apply_line(serial_port* port)
{
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    struct termios tio;

    if (tcgetattr(port->fd, &tio) != 0)
        return 0;
    cfmakeraw(&tio);
    tio.c_iflag &= ~(tcflag_t)(IXON | IXOFF | IXANY);
    tio.c_cflag &= ~(tcflag_t)(CSIZE | PARENB | PARODD | CSTOPB | HUPCL | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD | sizes[port->data_bits - 5];
    if (port->parity != 'N')
        tio.c_cflag |= PARENB | (port->parity == 'O' ? PARODD : 0);
    if (port->stop_bits == 2)
        tio.c_cflag |= CSTOPB;
    if (tcsetattr(port->fd, TCSANOW, &tio) != 0)
        return 0;
    return serial_set_line_speed(port->fd, port->baud);
}

int serial_backend_set_timeouts(serial_port* port)
{
    struct termios tio;

    /* With the descriptor non-blocking and VMIN = VTIME = 0, a read returns
       at once with what has arrived, possibly nothing. */
    if (tcgetattr(port->fd, &tio) != 0)
        return 0;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return tcsetattr(port->fd, TCSANOW, &tio) == 0;
}

static int hung_up(int fd)
{
    struct pollfd pfd = {fd, POLLIN, 0};

    return poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int serial_backend_read(serial_port* port, unsigned char* buffer, int size)
{
    ssize_t n;

    do
        n = read(port->fd, buffer, (size_t)size);
    while (n < 0 && errno == EINTR);
    if (n > 0)
        return (int)n;
    if (n == 0)
        return hung_up(port->fd) ? SERIAL_BACKEND_HUNG_UP : 0;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return 0;
    /* A USB board that is pulled out, or a pseudo-terminal whose other end
       has closed, reads as EIO from then on. */
    return errno == EIO || errno == ENXIO || errno == ENODEV ? SERIAL_BACKEND_HUNG_UP
                                                            : SERIAL_BACKEND_FAILED;
}

int serial_backend_write(serial_port* port, const unsigned char* data, int size)
{
    int written = 0;

    /* The descriptor is non-blocking, so a full output buffer is waited out
       here: a write returns when all its bytes are written. */
    while (written < size) {
        ssize_t n = write(port->fd, data + written, (size_t)(size - written));
        if (n > 0) {
            written += (int)n;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd pfd = {port->fd, POLLOUT, 0};
            if (poll(&pfd, 1, -1) < 0 && errno != EINTR)
                return SERIAL_BACKEND_FAILED;
            if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))
                return SERIAL_BACKEND_FAILED;
        } else if (!(n < 0 && errno == EINTR)) {
            return SERIAL_BACKEND_FAILED;
        }
    }
    return written;
}

int serial_backend_cts(serial_port* port, int* cts)
{
    int status;

    /* A pseudo-terminal has no modem lines and fails here. */
    if (ioctl(port->fd, TIOCMGET, &status) != 0)
        return 0;
    *cts = (status & TIOCM_CTS) != 0;
    return 1;
}

void serial_backend_close(serial_port* port)
{
    close(port->fd);
    free(port);
}
