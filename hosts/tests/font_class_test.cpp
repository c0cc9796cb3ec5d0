// The font a language label's font class names.
#include <gtest/gtest.h>

#include "hosts/font_class.h"

using namespace sorvanel;

TEST(FontClass, IsASizeAndAKnownFamily) {
    struct Case {
        const char* name;
        int points;  // 0: no font class
    } cases[] = {
        {"19LSU", 19}, {"8LSU", 8}, {"1234LSU", 1234}, {"0019LSU", 19},
        {"12345LSU", 0},  // five digits
        {"0LSU", 0},      // no size
        {"LSU", 0},       {"19", 0}, {"19XYZ", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto font = parseFontClass(c.name);
        ASSERT_EQ(font.has_value(), c.points != 0);
        if (!font) continue;
        EXPECT_EQ(font->points, c.points);
        EXPECT_EQ(font->family, "Lucida Sans Unicode");
    }
}
