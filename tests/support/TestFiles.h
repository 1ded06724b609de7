// Files the tests hand to the program and its tools, and what files hold.
#ifndef TESTS_SUPPORT_TESTFILES_H
#define TESTS_SUPPORT_TESTFILES_H

#include <string>
#include <vector>

// A new file in /tmp holding the bytes; its path. The test removes it.
std::string TemporaryFile(const std::vector<unsigned char>& bytes);

// What the file holds; empty when it cannot be read.
std::vector<unsigned char> FileBytes(const std::string& path);
std::string FileText(const std::string& path);

#endif // TESTS_SUPPORT_TESTFILES_H
