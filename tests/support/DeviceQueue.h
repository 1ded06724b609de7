// How many received bytes wait unread on the program's end of a device:
// the tests use it to hand a tick a known amount of input.
#ifndef TESTS_SUPPORT_DEVICEQUEUE_H
#define TESTS_SUPPORT_DEVICEQUEUE_H

#include <string>

// -1 when this process holds no descriptor on the device.
int BytesWaitingOn(const std::string& devicePath);
// How many received bytes wait at the device while this process holds no
// descriptor on it: the device is opened for the question alone. -1 when
// it cannot be opened.
int BytesQueuedAt(const std::string& devicePath);
// The received bytes that wait at the device discarded, as the program's
// open of a port discards them; false when it cannot be opened.
bool DiscardQueuedAt(const std::string& devicePath);
// Descriptors of this process open on the device.
int DescriptorsOn(const std::string& devicePath);

#endif // TESTS_SUPPORT_DEVICEQUEUE_H
