// Files the tests hand to the tools, with the bytes they give.
#ifndef TESTS_SUPPORT_TEMPORARYFILE_H
#define TESTS_SUPPORT_TEMPORARYFILE_H

#include <string>
#include <vector>

// A new file in /tmp holding the bytes; its path. The test removes it.
std::string TemporaryFile(const std::vector<unsigned char>& bytes);

#endif // TESTS_SUPPORT_TEMPORARYFILE_H
