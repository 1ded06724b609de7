#include "PtyPair.h"

#include "DeviceQueue.h"
#include "Patience.h"
#include "TestFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    int device = -1;
    char name[256];
    if (openpty(&m_board, &device, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    // Raw until the program sets the line up itself: no echo of what the
    // program sends before that.
    struct termios tio;
    tcgetattr(device, &tio);
    cfmakeraw(&tio);
    tcsetattr(device, TCSANOW, &tio);
    close(device);
    m_path = name;
}

PtyPair::~PtyPair()
{
    Unplug();
}

void PtyPair::Send(const std::vector<unsigned char>& bytes) const
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = write(m_board, bytes.data() + sent, bytes.size() - sent);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            throw std::runtime_error("write to the board end failed");
        if (n > 0)
            sent += static_cast<std::size_t>(n);
    }
}

void PtyPair::Send(const std::string& bytes) const
{
    Send(std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

std::vector<unsigned char> PtyPair::Receive(std::size_t count, std::chrono::milliseconds quiet) const
{
    return ReadAtLeast(m_board, count, quiet);
}

bool PtyPair::WaitUntilQueued(int bytes) const
{
    return Eventually([&] { return BytesQueuedAt(m_path) >= bytes; });
}

void PtyPair::Unplug()
{
    if (m_board >= 0)
        close(m_board);
    m_board = -1;
}
