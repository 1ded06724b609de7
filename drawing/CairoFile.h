// A file that cairo writes through its stream callback. cairo keeps no
// reason for a write that failed, and a PDF surface reports none once it is
// finished, so the file keeps the system's reason of the first one; a
// later write is refused.
#ifndef ANALYSIS_CAIROFILE_H
#define ANALYSIS_CAIROFILE_H

#include <cairo.h>

#include <cstdio>
#include <string>

class CairoFile {
public:
    CairoFile() = default;
    ~CairoFile();
    CairoFile(const CairoFile&) = delete;
    CairoFile& operator=(const CairoFile&) = delete;

    // False with the system's reason.
    bool Open(const std::string& path, std::string* error);
    // cairo's write callback, with the file as its closure.
    static cairo_status_t Write(void* file, const unsigned char* data, unsigned int length);
    // Flushed and closed. False with the reason when anything failed: the
    // first failed write's, the flush's or the close's, else the text of
    // the first of cairo's statuses that is not a success (the drawing's,
    // the surface's).
    bool Close(cairo_status_t drawn, cairo_status_t surface, std::string* error);

private:
    std::FILE* m_out = nullptr;
    int m_failure = 0; // errno of the first write, flush or close that failed
};

#endif // ANALYSIS_CAIROFILE_H
