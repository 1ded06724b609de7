/* POSIX backend: the COM names map to terminal devices (serial_port_map),
   termios sets the line up, and a non-blocking descriptor makes reads never
   wait. */
#define _DEFAULT_SOURCE
#include "serial_backend.h"
#include "serial_line_speed.h"
#include "serial_port_map.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

struct serial_port {
    int fd;
    unsigned baud;
    int data_bits;
    char parity;
    int stop_bits;
    int write_limit_ms;
};

/* The rates that termios names: set through them, every other program
   (stty among them) reads the rate back. */
static const struct {
    unsigned baud;
    speed_t speed;
} standard_speeds[] = {
    {110, B110},     {300, B300},     {600, B600},     {1200, B1200},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200},
    {38400, B38400}, {57600, B57600}, {115200, B115200},
};

/* B0 for a rate that termios does not name. */
static speed_t standard_speed(unsigned baud)
{
    size_t i;
    for (i = 0; i < sizeof standard_speeds / sizeof standard_speeds[0]; ++i)
        if (standard_speeds[i].baud == baud)
            return standard_speeds[i].speed;
    return B0;
}

/* The COM number in a port name such as "\\.\COM3"; 0 when there is none. */
static int com_number(const char* port_name)
{
    const char* digits = strstr(port_name, "COM");
    int number;

    if (digits == NULL || sscanf(digits + 3, "%d", &number) != 1 || number < 1 ||
        number > SERIAL_PORT_COUNT)
        return 0;
    return number;
}

static serial_port* fail_open(serial_open_report* report, int failure, int error)
{
    report->failure = failure;
    snprintf(report->reason, sizeof report->reason, "%s", strerror(error));
    return NULL;
}

serial_port* serial_backend_open(const char* port_name, serial_open_report* report)
{
    serial_port_mapping map[SERIAL_PORT_COUNT];
    const int number = com_number(port_name);
    serial_port* port;
    int fd;

    if (number == 0)
        return fail_open(report, SERIAL_OPEN_MISSING, ENOENT);
    serial_port_map(map, report->notice, sizeof report->notice);
    snprintf(report->device, sizeof report->device, "%s", map[number - 1].device);
    fd = open(report->device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return fail_open(report,
                         error == ENOENT || error == ENXIO || error == ENODEV ? SERIAL_OPEN_MISSING
                         : error == EACCES || error == EPERM                 ? SERIAL_OPEN_DENIED
                         : error == EBUSY                                    ? SERIAL_OPEN_HELD
                                                                             : SERIAL_OPEN_OTHER,
                         error);
    }
    if (!isatty(fd)) {
        close(fd);
        return fail_open(report, SERIAL_OPEN_NOT_A_PORT, ENOTTY);
    }
    /* TIOCEXCL keeps other users out, but root passes it, so the lock is
       what makes the port exclusive for everyone, this process included. */
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return fail_open(report, SERIAL_OPEN_HELD, error);
    }
    ioctl(fd, TIOCEXCL);
    port = calloc(1, sizeof *port);
    if (port == NULL) {
        close(fd);
        return fail_open(report, SERIAL_OPEN_OTHER, ENOMEM);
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
    const speed_t speed = standard_speed(port->baud);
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
    if (speed != B0 && (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0))
        return 0;
    if (tcsetattr(port->fd, TCSANOW, &tio) != 0)
        return 0;
    return speed != B0 || serial_set_line_speed(port->fd, port->baud);
}

int serial_backend_set_timeouts(serial_port* port, int write_limit_ms)
{
    struct termios tio;

    port->write_limit_ms = write_limit_ms;
    /* With the descriptor non-blocking and VMIN = VTIME = 0, a read returns
       at once with what has arrived, possibly nothing. */
    if (tcgetattr(port->fd, &tio) != 0)
        return 0;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return tcsetattr(port->fd, TCSANOW, &tio) == 0;
}

void serial_backend_discard_input(serial_port* port)
{
    tcflush(port->fd, TCIFLUSH);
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

static long long now_ms(void)
{
    struct timespec now;

    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

int serial_backend_write(serial_port* port, const unsigned char* data, int size)
{
    const long long deadline = now_ms() + port->write_limit_ms;
    int written = 0;

    /* The descriptor is non-blocking, so a full output buffer is waited out
       here, up to the write limit. */
    while (written < size) {
        ssize_t n = write(port->fd, data + written, (size_t)(size - written));
        if (n > 0) {
            written += (int)n;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const long long left = deadline - now_ms();
            struct pollfd pfd = {port->fd, POLLOUT, 0};
            if (left <= 0)
                break;
            if (poll(&pfd, 1, (int)left) < 0 && errno != EINTR)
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
