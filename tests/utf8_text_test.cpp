// A file's name as text for a page: UTF-8 kept, anything else shown as
// U+FFFD, one for each stretch that could begin a character.
#include "Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(ValidUtf8, KeepsCharactersAndReplacesEachStretchThatIsNone)
{
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"rec.pcm", "rec.pcm"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\x93", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\x93"},
        {"bad\xFF\xFEname", "bad" + kReplacement + kReplacement + "name"},
        {"Latin-1 caf\xE9.pcm", "Latin-1 caf" + kReplacement + ".pcm"},
        // Cut short: the part that began the character is one replacement.
        {"\xE2\x82", kReplacement},
        {"\xF0\x9F\x92x", kReplacement + "x"},
        // Overlong forms, a surrogate and past U+10FFFF are no characters.
        {"\xC0\xAF", kReplacement + kReplacement},
        {"\xE0\x80\xAF", kReplacement + kReplacement + kReplacement},
        {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
        {"\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
        {"\x80", kReplacement},
        {"\xC1\xBF \xF5\x80", kReplacement + kReplacement + " " + kReplacement + kReplacement},
        // The first and last of each range that is a character.
        {"\xE0\xA0\x80 \xED\x9F\xBF \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF",
         "\xE0\xA0\x80 \xED\x9F\xBF \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF"},
        {"", ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(ValidUtf8(test.bytes), test.text) << test.bytes;
}

} // namespace
