#include "TemporaryFile.h"

#include <unistd.h>

#include <cstdlib>

std::string TemporaryFile(const std::vector<unsigned char>& bytes)
{
    char name[] = "/tmp/wxpennant-test-XXXXXX";
    const int fd = mkstemp(name);
    (void)!write(fd, bytes.data(), bytes.size());
    close(fd);
    return name;
}
