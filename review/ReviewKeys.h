// The keys that move the detail: arrows, Page Up/Down, Home/End, + and -
// (on the main keys or the keypad).
#ifndef REVIEW_REVIEWKEYS_H
#define REVIEW_REVIEWKEYS_H

#include "ReviewStretch.h"

// The move of the key pressed with no modifier but Shift (which + may
// need); false for any other key. keyCode is the toolkit's key code,
// unicode the character it types.
bool ReviewMoveOfKey(int keyCode, int unicode, int modifiers, ReviewMove* move);

#endif // REVIEW_REVIEWKEYS_H
