// A file-size limit on this process, as `ulimit -f` sets one, until lifted.
// A write past it fails with EFBIG once SIGXFSZ is ignored.
#ifndef TESTS_SUPPORT_SIZELIMIT_H
#define TESTS_SUPPORT_SIZELIMIT_H

#include <sys/resource.h>

class SizeLimit {
public:
    explicit SizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~SizeLimit() { Lift(); }
    SizeLimit(const SizeLimit&) = delete;
    SizeLimit& operator=(const SizeLimit&) = delete;
    void Lift() { setrlimit(RLIMIT_FSIZE, &m_before); }

private:
    rlimit m_before;
};

#endif // TESTS_SUPPORT_SIZELIMIT_H
