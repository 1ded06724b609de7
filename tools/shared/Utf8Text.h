// Bytes as UTF-8 text: a file's name on Linux is bytes, and a page (cairo's
// text, a PDF's title) takes only UTF-8.
#ifndef TOOLS_UTF8TEXT_H
#define TOOLS_UTF8TEXT_H

#include <string>

// The bytes, with each stretch that is no UTF-8 character (the longest
// that starts one, as Unicode's chapter 3 has it) shown as U+FFFD.
std::string ValidUtf8(const std::string& bytes);

#endif // TOOLS_UTF8TEXT_H
