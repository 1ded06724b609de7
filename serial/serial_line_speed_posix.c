/* Other POSIX systems (the BSDs, macOS) take the speed as a plain number. */
#include "serial_line_speed.h"

#include <termios.h>

int serial_set_line_speed(int fd, unsigned baud)
{
    struct termios tio;

    if (tcgetattr(fd, &tio) != 0 || cfsetspeed(&tio, (speed_t)baud) != 0)
        return 0;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

int serial_get_line_speed(int fd, unsigned* baud)
{
    struct termios tio;

    if (tcgetattr(fd, &tio) != 0)
        return 0;
    *baud = (unsigned)cfgetospeed(&tio);
    return 1;
}
