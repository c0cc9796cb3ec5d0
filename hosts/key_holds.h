#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>

#include "hosts/footer_keys.h"

// Which footer keys are held, and by which pointers: a screen whose input names each finger,
// pen and mouse by a number of its own (the web's pointer events) hands every press, release
// and cancel here, with the key under it, and hears when a key goes down and comes up.
namespace sorvanel {

class KeyHolds {
public:
    // More pointers at once than any screen has; a press beyond them presses nothing.
    static constexpr std::size_t MostPointers = 32;

    std::function<void(int key)> down;
    std::function<void(int key, bool tapped)> up;

    // The pointer pressed at key, 0 for none: it holds the key, which goes down with its first
    // holder. Whether the pointer holds a key now; a pointer that holds one already presses nothing.
    bool press(int pointer, int key);
    // The pointer let go over keyUnder (0: none): the key it held comes up with its last holder,
    // tapped when that one was let go of over the key it pressed.
    void release(int pointer, int keyUnder);
    // The pointer was taken away (a cancel, its capture lost): let go of, no tap.
    void cancel(int pointer);

    bool held(int key) const {
        return key >= 1 && key <= FooterKeyCount && holders_[static_cast<std::size_t>(key)] > 0;
    }

private:
    void letGo(int key, bool tapped);

    std::array<int, FooterKeyCount + 1> holders_{};
    std::map<int, int> pointers_;  // pointer -> the key it holds
};

}  // namespace sorvanel
