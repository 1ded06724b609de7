// How many received bytes wait unread on the program's end of a device:
// the tests use it to hand a tick a known amount of input.
#ifndef TESTS_SUPPORT_DEVICEQUEUE_H
#define TESTS_SUPPORT_DEVICEQUEUE_H

#include <string>

// -1 when this process holds no descriptor on the device.
int BytesWaitingOn(const std::string& devicePath);
// Descriptors of this process open on the device.
int DescriptorsOn(const std::string& devicePath);

#endif // TESTS_SUPPORT_DEVICEQUEUE_H
