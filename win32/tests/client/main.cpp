// The Windows side of the Win32 tests: wine-run.sh runs one command per ctest test.

#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <string>

#include "win32/tests/client/tests.h"

// Runs the one test function its first argument names, on a thread with OLE initialised around it,
// and returns that function's status as the exit code. A wrong argument count ends with 2 before
// OLE is touched, and a failed OleInitialize with 1. Past that point each path reaches
// OleUninitialize, so initialisation and its undoing stay paired.
int wmain(int argc, wchar_t** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: sorvanel-wine-test COMMAND PATH-TO-Sorvanel.ocx [KIT-FOLDER]\n");
        return 2;
    }
    const std::wstring command = argv[1];
    const std::wstring ocx = argv[2];
    if (FAILED(OleInitialize(nullptr))) {
        std::fprintf(stderr, "OleInitialize failed\n");
        return 1;
    }
    // This value survives when no command matches, which includes kit and lifetime given without
    // their folder.
    int status = 2;
    if (command == L"registered") status = wine_test::registered(ocx);
    else if (command == L"unregistered") status = wine_test::unregistered(ocx);
    else if (command == L"unserved") status = wine_test::unserved(ocx);
    else if (command == L"unload") status = wine_test::unload(ocx);
    else if (command == L"dispatch") status = wine_test::dispatch(ocx);
    else if (command == L"hosted") status = wine_test::hosted(ocx);
    else if (command == L"many") status = wine_test::many(ocx);
    else if (command == L"picture") status = wine_test::picture(ocx);
    else if (command == L"kit" && argc == 4) status = wine_test::kit(ocx, argv[3]);
    else if (command == L"lifetime" && argc == 4) status = wine_test::lifetime(ocx, argv[3]);
    else if (command == L"absent") status = wine_test::absent(ocx);
    else if (command == L"unreachable") status = wine_test::unreachable(ocx);
    else std::fprintf(stderr, "unknown command\n");
    OleUninitialize();
    return status;
}
