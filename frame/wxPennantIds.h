// The main window's command ids: the program's own constants, not the
// toolkit's stock ids, which would bring stock labels and placement that
// the menus must not have.
#ifndef FRAME_WXPENNANTIDS_H
#define FRAME_WXPENNANTIDS_H

enum {
    ID_QUIT = 1000,
    ID_ABOUT = 1001,
    ID_TIMER = 1003,
    ID_COMM = 1004,
    ID_STOP = 1005,
    ID_RECORD = 1006,
    ID_SAVEAS = 1007
};

#endif // FRAME_WXPENNANTIDS_H
