#pragma once

#include <cstddef>

namespace sorvanel::test {

// The bytes the program holds from operator new right now: exact, unlike the
// allocator's own figures, which count the blocks it keeps cached for reuse.
// Linking sorvanel_counting_allocator replaces the program's operator new.
std::size_t bytesInUse();
// The most it held at once since the last resetPeak().
std::size_t peakBytesInUse();
void resetPeak();

}  // namespace sorvanel::test
