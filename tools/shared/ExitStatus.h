// The tools' exit statuses, one meaning each, for the scripts that run them.
#ifndef TOOLS_EXITSTATUS_H
#define TOOLS_EXITSTATUS_H

enum ExitStatus : int {
    kExitSuccess = 0,
    // What was asked could not be done: an output not written, a device not
    // opened, a port not changed.
    kExitFailure = 1,
    // The command line, or a recording it names, cannot be used.
    kExitBadInput = 2,
};

// Stopped by a signal: this and the signal's number, as a shell tells it.
constexpr int kExitSignalBase = 128;

#endif // TOOLS_EXITSTATUS_H
