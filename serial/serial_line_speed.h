/* Setting and reading a terminal's speed as a plain number of baud, for the
   rates that termios has no name for, such as 128000 and 256000. */
#ifndef SERIAL_SERIAL_LINE_SPEED_H
#define SERIAL_SERIAL_LINE_SPEED_H

#ifdef __cplusplus
extern "C" {
#endif

/* 0 on failure. */
int serial_set_line_speed(int fd, unsigned baud);
int serial_get_line_speed(int fd, unsigned* baud);

#ifdef __cplusplus
}
#endif

#endif /* SERIAL_SERIAL_LINE_SPEED_H */
