/* The COM port map of POSIX systems. */
#define _DEFAULT_SOURCE
#include "serial_port_map.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int fits(int written, size_t size)
{
    return written >= 0 && (size_t)written < size;
}

int serial_ports_file(char* path, size_t size)
{
    const char* config = getenv("XDG_CONFIG_HOME");
    const char* home = getenv("HOME");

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
    while (isspace((unsigned char)*text))
        ++text;
    return text;
}

int serial_ports_parse_line(const char* line, int* number, char* device, size_t size)
{
    const char* at = skip_spaces(line);
    size_t length;
    long n;
    char* end;

    if (*at == '\0' || *at == '#')
        return 0;
    if (strncmp(at, "COM", 3) != 0 || !isdigit((unsigned char)at[3]))
        return -1;
    n = strtol(at + 3, &end, 10);
    at = skip_spaces(end);
    if (n < 1 || n > SERIAL_PORT_COUNT || *at != '=')
        return -1;
    at = skip_spaces(at + 1);
    length = strlen(at);
    while (length > 0 && isspace((unsigned char)at[length - 1]))
        --length;
    if (length == 0 || length >= size)
        return -1;
    memcpy(device, at, length);
    device[length] = '\0';
    *number = (int)n;
    return 1;
}

/* The first line of the file for each port; each malformed line on the
   way is reported. */
static void map_from_file(serial_port_mapping map[SERIAL_PORT_COUNT])
{
    char path[1024];
    char line[1100];
    char device[sizeof map[0].device];
    int line_number = 0;
    FILE* file;

    if (!serial_ports_file(path, sizeof path) || (file = fopen(path, "r")) == NULL)
        return;
    while (fgets(line, sizeof line, file) != NULL) {
        int n = 0;
        ++line_number;
        line[strcspn(line, "\r\n")] = '\0';
        switch (serial_ports_parse_line(line, &n, device, sizeof device)) {
        case -1:
            fprintf(stderr, "wxpennant: %s:%d: not a COM<n>=<device> line, skipped: %s\n",
                    path, line_number, line);
            break;
        case 1:
            if (map[n - 1].source == 0) {
                strcpy(map[n - 1].device, device);
                map[n - 1].source = SERIAL_MAP_FILE;
            }
            break;
        }
    }
    fclose(file);
}

void serial_port_map(serial_port_mapping map[SERIAL_PORT_COUNT])
{
    char variable[32];
    const char* mapped;
    int i;

    for (i = 0; i < SERIAL_PORT_COUNT; ++i) {
        serial_port_variable(i + 1, variable, sizeof variable);
        mapped = getenv(variable);
        map[i].source = 0;
        if (mapped != NULL && *mapped != '\0' &&
            fits(snprintf(map[i].device, sizeof map[i].device, "%s", mapped),
                 sizeof map[i].device))
            map[i].source = SERIAL_MAP_ENVIRONMENT;
    }
    map_from_file(map);
    for (i = 0; i < SERIAL_PORT_COUNT; ++i) {
        if (map[i].source == 0) {
            snprintf(map[i].device, sizeof map[i].device, "/dev/ttyS%d", i);
            map[i].source = SERIAL_MAP_DEFAULT;
        }
    }
}
