// The EDF+ writer where EDFlib could not be built: every call says so,
// and --edf ends with that reason instead of a file.
#include "EdfWriter.h"

namespace {

bool Unavailable(std::string* error)
{
    *error = "--edf is not in this build of pennant-analyze: EDFlib, which writes EDF+, was not "
             "built for it";
    return false;
}

} // namespace

EdfWriter::~EdfWriter() = default;

bool EdfWriter::Open(const std::string&, const std::string&, const EdfSettings&, std::string* error)
{
    return Unavailable(error);
}

bool EdfWriter::Add(const int*, std::size_t, std::string* error)
{
    return Unavailable(error);
}

bool EdfWriter::Annotate(double, double, const char*, std::string* error)
{
    return Unavailable(error);
}

bool EdfWriter::Close(std::string* error)
{
    return Unavailable(error);
}
