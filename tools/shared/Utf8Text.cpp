#include "Utf8Text.h"

#include <cstddef>

namespace {

// What a lead byte begins: the character's length, and the range its
// second byte must lie in (which leaves out overlong forms, surrogates and
// code points past U+10FFFF); length 0 for a byte no character begins.
struct Lead {
    std::size_t length;
    unsigned char low, high;
};

Lead LeadOf(unsigned char byte)
{
    if (byte < 0x80)
        return {1, 0, 0};
    if (byte >= 0xC2 && byte <= 0xDF)
        return {2, 0x80, 0xBF};
    if (byte == 0xE0)
        return {3, 0xA0, 0xBF};
    if (byte == 0xED)
        return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF)
        return {3, 0x80, 0xBF};
    if (byte == 0xF0)
        return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3)
        return {4, 0x80, 0xBF};
    if (byte == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// How many bytes from `at` belong to the character begun there: all of it
// when `whole`, else the part that could begin one.
std::size_t CharacterAt(const std::string& bytes, std::size_t at, bool* whole)
{
    const Lead lead = LeadOf(static_cast<unsigned char>(bytes[at]));
    std::size_t taken = 1;
    for (; taken < lead.length && at + taken < bytes.size(); ++taken) {
        const auto byte = static_cast<unsigned char>(bytes[at + taken]);
        const unsigned char low = taken == 1 ? lead.low : 0x80, high = taken == 1 ? lead.high : 0xBF;
        if (byte < low || byte > high)
            break;
    }
    *whole = lead.length > 0 && taken == lead.length;
    return taken;
}

} // namespace

std::string ValidUtf8(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        bool whole = false;
        const std::size_t length = CharacterAt(bytes, at, &whole);
        if (whole)
            text.append(bytes, at, length);
        else
            text += "\xEF\xBF\xBD";
        at += length;
    }
    return text;
}
