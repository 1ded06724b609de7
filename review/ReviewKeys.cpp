#include "ReviewKeys.h"

#include <wx/defs.h>

bool ReviewMoveOfKey(int keyCode, int unicode, int modifiers, ReviewMove* move)
{
    if ((modifiers & ~wxMOD_SHIFT) != 0)
        return false;
    switch (keyCode) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        *move = ReviewMove::StepBack;
        return true;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        *move = ReviewMove::StepOn;
        return true;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        *move = ReviewMove::PageBack;
        return true;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        *move = ReviewMove::PageOn;
        return true;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        *move = ReviewMove::ToStart;
        return true;
    case WXK_END:
    case WXK_NUMPAD_END:
        *move = ReviewMove::ToEnd;
        return true;
    case WXK_ADD:
    case WXK_NUMPAD_ADD:
        *move = ReviewMove::ZoomIn;
        return true;
    case WXK_SUBTRACT:
    case WXK_NUMPAD_SUBTRACT:
        *move = ReviewMove::ZoomOut;
        return true;
    default:
        break;
    }
    // + is Shift and = on many layouts: the key pressed tells, not Shift.
    if (unicode == '+' || unicode == '=') {
        *move = ReviewMove::ZoomIn;
        return true;
    }
    if (unicode == '-' || unicode == 0x2212) {
        *move = ReviewMove::ZoomOut;
        return true;
    }
    return false;
}
