#include "CairoFile.h"

#include <cerrno>
#include <cstring>

CairoFile::~CairoFile()
{
    if (m_out != nullptr)
        std::fclose(m_out);
}

bool CairoFile::Open(const std::string& path, std::string* error)
{
    m_out = std::fopen(path.c_str(), "wb");
    if (m_out == nullptr)
        *error = std::strerror(errno);
    return m_out != nullptr;
}

cairo_status_t CairoFile::Write(void* closure, const unsigned char* data, unsigned int length)
{
    auto* file = static_cast<CairoFile*>(closure);
    if (file->m_failure != 0)
        return CAIRO_STATUS_WRITE_ERROR;
    errno = 0;
    if (std::fwrite(data, 1, length, file->m_out) == length)
        return CAIRO_STATUS_SUCCESS;
    file->m_failure = errno != 0 ? errno : EIO;
    return CAIRO_STATUS_WRITE_ERROR;
}

bool CairoFile::Close(cairo_status_t drawn, cairo_status_t surface, std::string* error)
{
    std::FILE* out = m_out;
    m_out = nullptr;
    if (std::fflush(out) != 0 && m_failure == 0)
        m_failure = errno;
    if (std::fclose(out) != 0 && m_failure == 0)
        m_failure = errno;
    const cairo_status_t status = drawn != CAIRO_STATUS_SUCCESS ? drawn : surface;
    if (m_failure != 0)
        *error = std::strerror(m_failure);
    else if (status != CAIRO_STATUS_SUCCESS)
        *error = std::string("cairo: ") + cairo_status_to_string(status);
    return m_failure == 0 && status == CAIRO_STATUS_SUCCESS;
}
