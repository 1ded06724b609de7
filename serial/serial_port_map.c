/* The COM port map of POSIX systems. */
#define _DEFAULT_SOURCE
#include "serial_port_map.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* SHOWN_LINE_LENGTH counts bytes of the file, not characters shown: an escaped byte takes four
   characters. */
enum { SHOWN_BAD_LINES = 3, SHOWN_LINE_LENGTH = 80 };

/* snprintf returns the length it wanted to write, without the terminator. A text of 10 characters
   therefore does not fit a size of 10, and a negative result is an error. */
static int fits(int written, size_t size)
{
    return written >= 0 && (size_t)written < size;
}

int serial_ports_file(char* path, size_t size)
{
    const char* config = getenv("XDG_CONFIG_HOME");
    const char* home = getenv("HOME");

    /* An empty variable counts as unset, so the path falls through to HOME and never starts at the
       root folder. */
    if (config != NULL && *config != '\0')
        return fits(snprintf(path, size, "%s/" SERIAL_PORTS_FILE_NAME, config), size);
    if (home != NULL && *home != '\0')
        return fits(snprintf(path, size, "%s/.config/" SERIAL_PORTS_FILE_NAME, home), size);
    return 0;
}

void serial_port_variable(int number, char* name, size_t size)
{
    snprintf(name, size, SERIAL_PORT_VARIABLE_PREFIX "%d", number);
}

int serial_ports_format_line(int number, const char* device, char* line, size_t size)
{
    return fits(snprintf(line, size, "COM%d=%s", number, device), size);
}

static const char* skip_spaces(const char* text)
{
    /* The cast matters: isspace is undefined for negative values, which a plain char holds for
       bytes above 127 where char is signed. */
    while (isspace((unsigned char)*text))
        ++text;
    return text;
}

/* The number and the device are written only on a result of 1; on 0 and -1 the caller's values
   stay as they were. */
int serial_ports_parse_line(const char* line, int* number, char* device, size_t size)
{
    const char* at = skip_spaces(line);
    size_t length;
    long n;
    char* end;

    if (*at == '\0' || *at == '#')
        return 0;
    /* The digit is checked here because strtol would also take leading spaces and a sign, as in
       "COM +3". */
    if (strncmp(at, "COM", 3) != 0 || !isdigit((unsigned char)at[3]))
        return -1;
    n = strtol(at + 3, &end, 10);
    at = skip_spaces(end);
    /* A number too large for long comes back from strtol as LONG_MAX, so the range check refuses
       it too. */
    if (n < 1 || n > SERIAL_PORT_COUNT || *at != '=')
        return -1;
    at = skip_spaces(at + 1);
    length = strlen(at);
    /* Only trailing spaces go; spaces inside the device name are kept. */
    while (length > 0 && isspace((unsigned char)at[length - 1]))
        --length;
    /* A length equal to size would leave no room for the terminator. */
    if (length == 0 || length >= size)
        return -1;
    memcpy(device, at, length);
    device[length] = '\0';
    *number = (int)n;
    return 1;
}

/* Appends one line to the problems text, as far as it fits. */
static void tell(char* problems, size_t size, const char* format, ...)
{
    /* The end of the text is found afresh on each call, so problems must already hold a terminated
       string; serial_port_map empties it first. */
    const size_t used = strlen(problems);
    va_list args;

    if (used + 1 >= size)
        return;
    va_start(args, format);
    vsnprintf(problems + used, size - used, format, args);
    va_end(args);
    /* A message that was cut to fill the buffer gets no line break. */
    if (strlen(problems) + 1 < size)
        strcat(problems, "\n");
}

/* The start of a line as it can be shown: bytes that are not printable as
   \xNN, and at most SHOWN_LINE_LENGTH of them. */
static void shown_line(const char* line, size_t length, char* out)
{
    size_t i;

    *out = '\0';
    /* The worst case is 80 unprintable bytes: 320 characters, then "..." and the terminator, 324
       in all. The caller's buffer must hold that much. */
    for (i = 0; i < length && i < SHOWN_LINE_LENGTH; ++i) {
        const unsigned char c = (unsigned char)line[i];
        if (isprint(c))
            *out++ = (char)c;
        else
            out += sprintf(out, "\\x%02X", c);
    }
    strcpy(out, i < length ? "..." : "");
}

char* serial_ports_file_text(const char* path, size_t* length, char* problems, size_t size)
{
    struct stat st;
    char* text;
    ssize_t n = 0;
    size_t got = 0;
    /* Never waits: a FIFO or a device in its place opens at once. */
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    /* Having no ports file is normal and is not reported; other failures are. */
    if (fd < 0) {
        if (errno != ENOENT)
            tell(problems, size, "%s: cannot be read (%s): the ports file is not used", path,
                 strerror(errno));
        return NULL;
    }
    /* The checks use the open descriptor rather than the path, so they apply to the very file that
       is read. */
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > SERIAL_PORTS_FILE_LIMIT) {
        const int error = errno;
        tell(problems, size, "%s: %s: the ports file is not used", path,
             fstat(fd, &st) != 0   ? strerror(error)
             : !S_ISREG(st.st_mode) ? "not a regular file"
                                    : "larger than 64 KiB");
        close(fd);
        return NULL;
    }
    text = malloc((size_t)st.st_size + 1);
    /* An interrupted read adds nothing and is tried again. A file that shrank meanwhile ends the
       loop with n at 0, and got then holds the true length; bytes added after fstat are not read. */
    while (text != NULL && got < (size_t)st.st_size &&
           ((n = read(fd, text + got, (size_t)st.st_size - got)) > 0 || (n < 0 && errno == EINTR)))
        got += n > 0 ? (size_t)n : 0;
    close(fd);
    if (text == NULL || n < 0) {
        tell(problems, size, "%s: cannot be read (%s): the ports file is not used", path,
             strerror(text == NULL ? ENOMEM : errno));
        free(text);
        return NULL;
    }
    text[got] = '\0';
    *length = got;
    return text;
}

/* The first line of the file for each port. The first few malformed lines
   are told with their numbers, the rest counted. */
static void map_from_file(serial_port_mapping map[SERIAL_PORT_COUNT], char* problems, size_t size)
{
    char path[1024];
    char device[sizeof map[0].device];
    /* Four characters for each shown byte, plus "..." and the terminator. */
    char shown[SHOWN_LINE_LENGTH * 4 + 4];
    size_t length = 0, at = 0;
    int line_number = 0, bad = 0;
    char* text;

    if (!serial_ports_file(path, sizeof path) ||
        (text = serial_ports_file_text(path, &length, problems, size)) == NULL)
        return;
    while (at < length) {
        char* line = text + at;
        char* end = memchr(line, '\n', length - at);
        size_t line_length = end != NULL ? (size_t)(end - line) : length - at;
        int n = 0;

        /* Advanced before the line is looked at, so each continue below moves on. A last line
           without a line break leaves at one past length, which ends the loop. */
        at += line_length + 1;
        ++line_number;
        if (line_length > 0 && line[line_length - 1] == '\r')
            --line_length;
        /* A NUL inside the line makes it no line of the format. */
        if (memchr(line, '\0', line_length) == NULL) {
            /* Overwrites the line end, or the terminator after the last line, so the line can be
               parsed in place. */
            line[line_length] = '\0';
            /* Both continue statements go on with the while loop; -1 leaves the switch and is
               counted as bad below. */
            switch (serial_ports_parse_line(line, &n, device, sizeof device)) {
            case 0:
                continue;
            case 1:
                /* A source other than 0 means that the environment or an earlier line has already
                   decided this port. */
                if (map[n - 1].source == 0) {
                    strcpy(map[n - 1].device, device);
                    map[n - 1].source = SERIAL_MAP_FILE;
                }
                continue;
            }
        }
        if (++bad <= SHOWN_BAD_LINES) {
            shown_line(line, line_length, shown);
            tell(problems, size, "%s:%d: not a COM<n>=<device> line, skipped: %s", path,
                 line_number, shown);
        }
    }
    /* With five bad lines, three are shown and this reports 2 more. */
    if (bad > SHOWN_BAD_LINES)
        tell(problems, size, "%s: %d more lines that are not COM<n>=<device> lines, skipped", path,
             bad - SHOWN_BAD_LINES);
    free(text);
}

void serial_port_map(serial_port_mapping map[SERIAL_PORT_COUNT], char* problems, size_t size)
{
    char variable[32];
    const char* mapped;
    int i;

    problems[0] = '\0';
    for (i = 0; i < SERIAL_PORT_COUNT; ++i) {
        serial_port_variable(i + 1, variable, sizeof variable);
        mapped = getenv(variable);
        /* 0 is none of the SERIAL_MAP values and marks a port as undecided for the two later
           steps. */
        map[i].source = 0;
        if (mapped == NULL || *mapped == '\0')
            continue;
        /* A name that is too long leaves a cut text in device, but source stays 0, so the file or
           the default replaces it. */
        if (fits(snprintf(map[i].device, sizeof map[i].device, "%s", mapped), sizeof map[i].device))
            map[i].source = SERIAL_MAP_ENVIRONMENT;
        else
            tell(problems, size, "%s is not used: its %lu characters are more than a device name "
                 "may have (%lu)", variable, (unsigned long)strlen(mapped),
                 (unsigned long)(sizeof map[i].device - 1));
    }
    map_from_file(map, problems, size);
    for (i = 0; i < SERIAL_PORT_COUNT; ++i) {
        if (map[i].source == 0) {
            /* Numbering shifts by one: COM1 is map[0] and /dev/ttyS0. */
            snprintf(map[i].device, sizeof map[i].device, "/dev/ttyS%d", i);
            map[i].source = SERIAL_MAP_DEFAULT;
        }
    }
}
