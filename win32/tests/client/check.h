#pragma once

#include <windows.h>

#include <string>

// A small check list for the Wine tests: each check prints one line, and the
// command ends with the count that ctest's output shows.
namespace wine_test {

void check(bool ok, const std::string& what);
void fail(const std::string& what);
// "N passed, N failed"; the exit code of the command.
int summary();

std::string text(const GUID& guid);
std::string narrow(const wchar_t* text);
std::string hex(long value);

// Runs the message loop for about this long, so timers tick.
void pumpMessages(DWORD milliseconds);

}  // namespace wine_test
