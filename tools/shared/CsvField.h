// A field of a CSV file as a spreadsheet reads it back (RFC 4180).
#ifndef TOOLS_CSVFIELD_H
#define TOOLS_CSVFIELD_H

#include <string>

// The text as it is, or quoted, its quotes doubled, when it holds a comma,
// a quote or a line's end.
std::string CsvField(const std::string& text);

#endif // TOOLS_CSVFIELD_H
