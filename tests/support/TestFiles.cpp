#include "TestFiles.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

std::string TemporaryFile(const std::vector<unsigned char>& bytes)
{
    char name[] = "/tmp/wxpennant-test-XXXXXX";
    const int fd = mkstemp(name);
    (void)!write(fd, bytes.data(), bytes.size());
    close(fd);
    return name;
}

std::vector<unsigned char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
