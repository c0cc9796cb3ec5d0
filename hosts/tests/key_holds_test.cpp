// The footer keys held by numbered pointers: one press and one release a key, whatever
// pointers hold it, and a tap only for the last that lets go over the key it pressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/key_holds.h"

using namespace sorvanel;

namespace {

// One event of one pointer and the single callback it should cause. Key 0 means that no key lies
// under the pointer, and a cancel ignores the key.
struct Step {
    char what;  // p press, r release, c cancel
    int pointer, key;
    const char* heard;  // what the bar hears from this step: "down 5", "up 5", "tap 5", ""
};

struct Timeline {
    const char* name;
    std::vector<Step> steps;
};

// A key is held by a set of pointers. Only the first in and the last out are heard, and the place
// where the last lets go decides between tap and up: with pointers 1 and 2 on key 5, pointer 1
// leaving over it is silent, and pointer 2 leaving over key 0 gives "up 5".
TEST(KeyHolds, EachKeyGoesDownWithItsFirstHolderAndUpWithItsLast) {
    const Timeline timelines[] = {
        {"a tap", {{'p', 1, 5, "down 5"}, {'r', 1, 5, "tap 5"}}},
        {"let go elsewhere", {{'p', 1, 5, "down 5"}, {'r', 1, 0, "up 5"}}},
        {"let go over another key", {{'p', 1, 5, "down 5"}, {'r', 1, 6, "up 5"}}},
        {"cancelled over the key", {{'p', 1, 11, "down 11"}, {'c', 1, 0, "up 11"}, {'r', 1, 11, ""}}},
        {"no key under the press", {{'p', 1, 0, ""}, {'r', 1, 5, ""}}},
        {"two fingers on one key",
         {{'p', 1, 11, "down 11"}, {'p', 2, 11, ""}, {'r', 1, 11, ""}, {'r', 2, 11, "tap 11"}}},
        {"the last holder decides the tap",
         {{'p', 1, 5, "down 5"}, {'p', 2, 5, ""}, {'r', 1, 5, ""}, {'r', 2, 0, "up 5"}}},
        {"a finger elsewhere lets nothing go",
         {{'p', 1, 11, "down 11"}, {'p', 2, 3, "down 3"}, {'r', 2, 3, "tap 3"}, {'c', 2, 0, ""}, {'r', 1, 11, "tap 11"}}},
        {"a pointer presses once until it lets go",
         {{'p', 1, 5, "down 5"}, {'p', 1, 6, ""}, {'r', 1, 6, "up 5"}, {'p', 1, 6, "down 6"}, {'r', 1, 6, "tap 6"}}},
        {"a release of a pointer that never pressed", {{'r', 7, 5, ""}, {'c', 7, 5, ""}}},
        {"no key 12", {{'p', 1, 12, ""}, {'p', 2, -1, ""}}},
    };
    for (const Timeline& t : timelines) {
        SCOPED_TRACE(t.name);
        // New for each timeline, so that no pointer stays pressed from the one before.
        KeyHolds holds;
        std::string heard;
        holds.down = [&](int key) { heard = "down " + std::to_string(key); };
        holds.up = [&](int key, bool tapped) { heard = (tapped ? "tap " : "up ") + std::to_string(key); };
        for (const Step& s : t.steps) {
            // Emptied before the step, so that a step which causes no callback compares equal to
            // "".
            heard.clear();
            if (s.what == 'p') holds.press(s.pointer, s.key);
            else if (s.what == 'r') holds.release(s.pointer, s.key);
            else holds.cancel(s.pointer);
            EXPECT_EQ(heard, s.heard) << s.what << " pointer " << s.pointer << " key " << s.key;
        }
    }
}

TEST(KeyHolds, PointersBeyondTheMostThatCanBeArePressNothing) {
    KeyHolds holds;
    int downs = 0;
    holds.down = [&](int) { ++downs; };
    for (int pointer = 0; pointer < static_cast<int>(KeyHolds::MostPointers); ++pointer)
        EXPECT_TRUE(holds.press(pointer, 1 + pointer % 11));
    // Refused although key 5 is already down: the limit counts pointers, not keys.
    EXPECT_FALSE(holds.press(1000, 5));
    // Pointers that joined a key already held caused no further down.
    EXPECT_EQ(downs, 11);
    // Pointer 0 lets go, over no key, which frees its place for pointer 1000.
    holds.release(0, 0);
    EXPECT_TRUE(holds.press(1000, 5)) << "a pointer let go makes room";
}

}  // namespace
