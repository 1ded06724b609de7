/* Linux: any rate through termios2 and BOTHER. The kernel's termios headers
   clash with glibc's <termios.h>, so they stay in this file alone. */
#include "serial_line_speed.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

int serial_set_line_speed(int fd, unsigned baud)
{
    struct termios2 tio;

    if (ioctl(fd, TCGETS2, &tio) != 0)
        return 0;
    tio.c_cflag &= ~(tcflag_t)(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = baud;
    tio.c_ospeed = baud;
    return ioctl(fd, TCSETS2, &tio) == 0;
}

int serial_get_line_speed(int fd, unsigned* baud)
{
    struct termios2 tio;

    if (ioctl(fd, TCGETS2, &tio) != 0)
        return 0;
    *baud = tio.c_ospeed;
    return 1;
}
