// The version text.
#include "app/game/VersionText.h"

#include <gtest/gtest.h>

namespace {

// Runs a table through the formatter. A space or zero letter is left out, while 'b' follows the
// "v". A size of 6 holds five characters and the terminator, so "v1.0.684542" is cut to "v1.0.".
TEST(VersionTextTest, Formats) {
    struct SCase {
        char cLetter;
        int32_t iMajor, iMinor, iBuild;
        size_t uSize;
        const char* szExpected;
    };
    const SCase cases[] = {
        {' ', 1, 0, 684542, kVersionTextSize, "v1.0.684542"},  // this build
        {'\0', 1, 0, 684542, kVersionTextSize, "v1.0.684542"},
        {'b', 2, 1, 7, kVersionTextSize, "vb2.1.7"},
        {' ', 1, 0, 684542, 6, "v1.0."},  // cut to the buffer
    };
    for (const SCase& c : cases) {
        char text[kVersionTextSize];
        FormatVersionText(c.cLetter, c.iMajor, c.iMinor, c.iBuild, text, c.uSize);
        EXPECT_STREQ(text, c.szExpected);
    }
}

}  // namespace
