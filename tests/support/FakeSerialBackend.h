// A serial backend for tests of the portable core: it records every
// platform call and fails the step it is told to.
#ifndef TESTS_SUPPORT_FAKESERIALBACKEND_H
#define TESTS_SUPPORT_FAKESERIALBACKEND_H

#include <string>
#include <vector>

namespace fake_serial {

enum class Fail { Nothing, Open, BuildLine, ApplyLine, Timeouts, Read, Write, Cts };

struct Backend {
    std::vector<std::string> calls; // "open \\.\COM3", "read 4096", ...
    Fail fail = Fail::Nothing;
    int openFailure = 0; // the failure class a failing open reports
    int writeTakes = -1; // bytes a write takes at the most; -1 for all
    bool hangUpOnRead = false;
    std::vector<unsigned char> incoming; // what reads deliver
    std::vector<unsigned char> written;
    int cts = 1;
    int openConnections = 0;
};

// The one fake, reset by each test.
Backend& State();
void Reset();

} // namespace fake_serial

#endif // TESTS_SUPPORT_FAKESERIALBACKEND_H
