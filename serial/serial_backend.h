/* The seam between the portable serial core and one platform. Each function
   mirrors one platform call; the core decides the order, the checks and the
   messages, a backend only talks to the device. */
#ifndef SERIAL_SERIAL_BACKEND_H
#define SERIAL_SERIAL_BACKEND_H

#include "serial.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One open connection; each backend defines what it holds. */
typedef struct serial_port serial_port;

enum {
    SERIAL_BACKEND_FAILED = -1, /* the read failed; nothing was delivered */
    SERIAL_BACKEND_HUNG_UP = -2 /* the device is gone; close the entry */
};

/* Why an open failed. */
enum {
    SERIAL_OPEN_MISSING = 1, /* there is no such device */
    SERIAL_OPEN_DENIED,      /* the user may not open it */
    SERIAL_OPEN_HELD,        /* another program holds it */
    SERIAL_OPEN_NOT_A_PORT,  /* it is not a serial device */
    SERIAL_OPEN_OTHER
};

/* What an open tells about itself, whether or not it succeeded. */
typedef struct {
    char device[SERIAL_DEVICE_NAME_SIZE]; /* the device that the port name stands for */
    int failure;       /* one of the above, when the open failed */
    char reason[256];  /* the system's own words for the failure */
    char notice[1024]; /* what the user should hear of whether or not it
                          opened (lines ending with a line break), such as
                          a ports file that is not used; "" when nothing */
} serial_open_report;

/* Opens the existing device that the port name stands for, exclusively;
   NULL when it cannot be had. Fills the report either way. */
serial_port* serial_backend_open(const char* port_name, serial_open_report* report);

/* Builds the line settings from a mode text such as
   "baud=9600 data=8 parity=N stop=1" into the connection; 0 on failure. */
int serial_backend_build_line(serial_port* port, const char* mode);

/* Applies the built line settings to the device; 0 on failure. */
int serial_backend_apply_line(serial_port* port);

/* Makes reads return at once with what has arrived, and a write give up
   after write_limit_ms; 0 on failure. */
int serial_backend_set_timeouts(serial_port* port, int write_limit_ms);

/* Drops whatever was received before now. */
void serial_backend_discard_input(serial_port* port);

/* Bytes read (0 when none had arrived), SERIAL_BACKEND_FAILED or
   SERIAL_BACKEND_HUNG_UP. */
int serial_backend_read(serial_port* port, unsigned char* buffer, int size);

/* Bytes written, fewer than size when the write limit passed first, or
   SERIAL_BACKEND_FAILED. */
int serial_backend_write(serial_port* port, const unsigned char* data, int size);

/* Stores whether CTS is on into *cts; 0 when the status cannot be read. */
int serial_backend_cts(serial_port* port, int* cts);

/* Ends the connection, releases the device and frees the connection. */
void serial_backend_close(serial_port* port);

#ifdef __cplusplus
}
#endif

#endif /* SERIAL_SERIAL_BACKEND_H */
