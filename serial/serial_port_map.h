/* Which device each COM port opens on a POSIX system: the environment for
   one run (WXPENNANT_COM<n>), a per-user ports file for every run
   ($XDG_CONFIG_HOME/wxpennant/ports, lines "COM<n>=<device>"), else the
   n-th serial port /dev/ttyS<n-1>. Shared by the serial backend and the
   pennant-ports tool. */
#ifndef SERIAL_SERIAL_PORT_MAP_H
#define SERIAL_SERIAL_PORT_MAP_H

#include "serial.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* COM<n> opens the device that this variable names, for one run. */
#define SERIAL_PORT_VARIABLE_PREFIX "WXPENNANT_COM"
/* The ports file, below the user's configuration folder. */
#define SERIAL_PORTS_FILE_NAME "wxpennant/ports"

/* A ports file is a few lines; a larger file is not one. */
enum { SERIAL_PORTS_FILE_LIMIT = 64 * 1024 };

/* The variable for COM<number>: "WXPENNANT_COM3" for 3. */
void serial_port_variable(int number, char* name, size_t size);

/* Where a port's device came from. */
enum {
    SERIAL_MAP_ENVIRONMENT = 1,
    SERIAL_MAP_FILE,
    SERIAL_MAP_DEFAULT
};

/* The ports file's path: $XDG_CONFIG_HOME/wxpennant/ports, or
   $HOME/.config/wxpennant/ports when XDG_CONFIG_HOME is unset or empty.
   0 when neither is set or the path does not fit. */
int serial_ports_file(char* path, size_t size);

/* The whole ports file at the path, terminated, its length in *length, to
   be freed by the caller; read without waiting and only when it is a
   regular file of at most SERIAL_PORTS_FILE_LIMIT bytes. NULL when there is
   no such file, or (with the reason appended to problems as a line) when it
   cannot be used. */
char* serial_ports_file_text(const char* path, size_t* length, char* problems, size_t size);

/* One line of the ports file, without its line end: 1 with the number and
   the device for "COM<n>=<device>" (n from 1 to 16, spaces allowed around
   the parts), 0 for a blank line or a comment ('#' first), -1 for anything
   else. */
int serial_ports_parse_line(const char* line, int* number, char* device, size_t size);

/* The line that maps COM<number> to the device, without a line end; 0
   when it does not fit. */
int serial_ports_format_line(int number, const char* device, char* line, size_t size);

/* One port's device and where it came from. */
typedef struct {
    char device[SERIAL_DEVICE_NAME_SIZE];
    int source;
} serial_port_mapping;

/* The devices of COM1 to COM16 (map[i] is COM(i+1)), first match wins: the
   environment when set and not empty, the first line for the port in the
   ports file, the default. The file is read afresh on every call, and only
   when it is a regular file of at most 64 KiB. What the user should hear
   of (a file that is not used, its first few malformed lines with their
   numbers and a count of the rest, a variable too long to be a device) goes
   into problems, one line each ending with a line break; "" when none. */
void serial_port_map(serial_port_mapping map[SERIAL_PORT_COUNT], char* problems, size_t size);

#ifdef __cplusplus
}
#endif

#endif /* SERIAL_SERIAL_PORT_MAP_H */
