/*
 * Keeps two records in step: the key each pointer holds and the number of holders per key. press
 * raises both, while release and cancel lower both through letGo, and callbacks run only when a
 * count leaves or reaches zero.
 */
#include "hosts/key_holds.h"

namespace sorvanel {

bool KeyHolds::press(int pointer, int key) {
    if (key < 1 || key > FooterKeyCount || pointers_.count(pointer) || pointers_.size() >= MostPointers) return false;
    pointers_[pointer] = key;
    if (holders_[static_cast<std::size_t>(key)]++ == 0 && down) down(key);
    return true;
}

void KeyHolds::release(int pointer, int keyUnder) {
    const auto it = pointers_.find(pointer);
    if (it == pointers_.end()) return;
    const int key = it->second;
    pointers_.erase(it);
    letGo(key, keyUnder == key);
}

void KeyHolds::cancel(int pointer) {
    const auto it = pointers_.find(pointer);
    if (it == pointers_.end()) return;
    const int key = it->second;
    pointers_.erase(it);
    letGo(key, false);
}

void KeyHolds::letGo(int key, bool tapped) {
    // With two fingers on key 3, the first release is silent even over the key; the last one alone
    // decides tapped.
    if (--holders_[static_cast<std::size_t>(key)] > 0) return;
    if (up) up(key, tapped);
}

}  // namespace sorvanel
