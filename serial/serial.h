/* Numbered access to the serial (COM) ports, for C and C++ callers. */
#ifndef SERIAL_SERIAL_H
#define SERIAL_SERIAL_H

#ifdef __cplusplus
extern "C" {
#endif

/* Ports are numbered 0..15; index i is COM(i+1). The user is offered the
   first 15, COM1 to COM15, COM3 first. */
enum { SERIAL_PORT_COUNT = 16, SERIAL_OFFERED_PORT_COUNT = 15, SERIAL_READ_CAP = 4096 };
enum { SERIAL_PRESELECTED_COMM = 3 };

/* Room for a device's name, its terminating zero included. */
enum { SERIAL_DEVICE_NAME_SIZE = 1024 };

/* 0 when the port is open at 8N1 with reads that never wait and with what
   arrived before the open discarded, 1 on failure (with one line on
   standard output saying which step failed; serial_open_failure says why). */
int serial_open(int index, int baud);

/* Why the last open of the port failed, in words for its user: which
   device, the system's reason and what to do about it, such as "cannot
   open /dev/ttyACM0: Permission denied; your user must be in the dialout
   group: ...". "" when it succeeded, or failed before a device was tried. */
const char* serial_open_failure(int index);

/* What the last open of the port had to tell besides, opened or not: lines
   that each end with a line break, such as why the ports file was not used
   or which of its lines were skipped; "" when nothing. */
const char* serial_open_notice(int index);

/* Bytes already received, at most min(size, 4096); 0 when there are none or
   the port is not open. The buffer is not terminated. */
int serial_poll(int index, unsigned char* buffer, int size);

/* Writes one byte: 0 once it is written, -1 when it failed or the device
   did not take it within 500 ms (it is then dropped). 0 when refused. */
int serial_send_byte(int index, unsigned char byte);

/* Bytes written by one write: fewer than size when the device did not take
   the rest within 500 ms (the rest is then dropped); -1 when it fails, is
   refused or the device took nothing in that time. */
int serial_send_buffer(int index, const unsigned char* buffer, int size);

/* Sends the text's bytes one by one, without the terminator. */
void serial_send_string(int index, const char* text);

/* 1 when the CTS line is on, else 0 (also when it cannot be read). */
int serial_cts_enabled(int index);

void serial_close(int index);

/* 1 while the port is open; a hang-up seen by a poll closes it. */
int serial_is_open(int index);

/* The device that the last open of the port resolved to ("" before any);
   kept after the port is closed. */
const char* serial_device(int index);

#ifdef __cplusplus
}
#endif

#endif /* SERIAL_SERIAL_H */
