/* The seam between the portable serial core and one platform. Each function
   mirrors one platform call; the core decides the order, the checks and the
   messages, a backend only talks to the device. */
#ifndef SERIAL_SERIAL_BACKEND_H
#define SERIAL_SERIAL_BACKEND_H

#ifdef __cplusplus
extern "C" {
#endif

/* One open connection; each backend defines what it holds. */
typedef struct serial_port serial_port;

enum {
    SERIAL_BACKEND_FAILED = -1, /* the read failed; nothing was delivered */
    SERIAL_BACKEND_HUNG_UP = -2 /* the device is gone; close the entry */
};

/* Opens an existing device exclusively; NULL when it cannot be had. */
serial_port* serial_backend_open(const char* path);

/* Builds the line settings from a mode text such as
   "baud=9600 data=8 parity=N stop=1" into the connection; 0 on failure. */
int serial_backend_build_line(serial_port* port, const char* mode);

/* Applies the built line settings to the device; 0 on failure. */
int serial_backend_apply_line(serial_port* port);

/* Makes reads return at once with what has arrived; 0 on failure. */
int serial_backend_set_timeouts(serial_port* port);

/* Bytes read (0 when none had arrived), SERIAL_BACKEND_FAILED or
   SERIAL_BACKEND_HUNG_UP. */
int serial_backend_read(serial_port* port, unsigned char* buffer, int size);

/* Bytes written, or SERIAL_BACKEND_FAILED. */
int serial_backend_write(serial_port* port, const unsigned char* data, int size);

/* Stores whether CTS is on into *cts; 0 when the status cannot be read. */
int serial_backend_cts(serial_port* port, int* cts);

/* Ends the connection, releases the device and frees the connection. */
void serial_backend_close(serial_port* port);

#ifdef __cplusplus
}
#endif

#endif /* SERIAL_SERIAL_BACKEND_H */
