// Drives the Windows installer's pages as a user does, for its Wine tests:
//   sorvanel-installer-pages walk SETUP [FOLDER]
//     starts SETUP without /S and goes through its pages with Next, writing what each shows: its
//     title, the licence's lines, the components with their check boxes, the folder (trying
//     "Panel", which it must refuse, then FOLDER where given); then waits for SETUP's exit code.
//   sorvanel-installer-pages icon PROGRAM ICON
//     compares PROGRAM's icon resource, image by image, with the icon file ICON.
// The exit code is 0 when the walk ends with the installer's own 0 or the icons are the same.
// A 32-bit program, as the installer is: it reads the installer's tree view in its memory.

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Bounds both the wait for a new page and the wait for the files page to finish.
constexpr auto PageTimeout = std::chrono::seconds(30);

std::string utf8(const std::wstring& text) {
    // WideCharToMultiByte treats a length of zero as an error, so empty text returns first. The
    // first call below only measures and the second fills; as the length is passed, no terminator
    // is counted or written.
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

void say(const std::string& line) {
    // Flushed line by line, so that what was seen so far is out even if the walk then hangs or is
    // killed.
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Reads a window's text across processes with a time limit on each message, so that a hung
// installer costs about two seconds a message instead of blocking the walk. Failure gives empty
// text, the same as a window without any.
std::wstring textOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return {};
    // The cap keeps a wrong length from asking for a huge buffer; the extra character below is for
    // the terminator, which WM_GETTEXT writes but leaves out of its count.
    length = length > 65536 ? 65536 : length;
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             2000, &got))
        return {};
    text.resize(got);
    return text;
}

std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

BOOL CALLBACK addChild(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

// EnumChildWindows goes down through all levels, so the list holds grandchildren too, not just
// direct children.
std::vector<HWND> childrenOf(HWND parent) {
    std::vector<HWND> children;
    EnumChildWindows(parent, addChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

// The first child whose class name begins with PREFIX.
HWND childOfClass(HWND parent, const wchar_t* prefix) {
    // A prefix is enough, so "RichEdit" also finds a class such as RichEdit20W, whose ending
    // depends on the control's version.
    for (HWND child : childrenOf(parent)) {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (std::wcsncmp(name, prefix, std::wcslen(prefix)) == 0) return child;
    }
    return nullptr;
}

// Carries the process to look for into the enumeration and the window out of it; found stays null
// when nothing matches.
struct DialogSearch {
    DWORD process;
    HWND found;
};

BOOL CALLBACK matchDialog(HWND window, LPARAM p) {
    auto* s = reinterpret_cast<DialogSearch*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // #32770 is the system's class for dialogs. Returning FALSE stops the enumeration at the first
    // match, so later windows cannot replace it.
    if (owner == s->process && IsWindowVisible(window) && classOf(window) == L"#32770") {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

// The installer's visible dialog: its outer window, which holds the page's own dialog.
HWND dialogOf(DWORD process) {
    DialogSearch search{process, nullptr};
    EnumWindows(matchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A page is known by its inner window and title together. The empty default differs from every
// page nextPage accepts, so the first one counts as new.
struct Page {
    HWND outer = nullptr;
    HWND inner = nullptr;
    std::wstring title;
};

// A page's title: the header's, or on the welcome and the finish page, which have none, the
// first text of the page itself.
std::wstring titleOf(HWND outer, HWND inner) {
    HWND header = GetDlgItem(outer, 1037);
    // The header can exist while hidden, so it is used only when visible and not empty; otherwise
    // the search goes on in the page.
    if (header && IsWindowVisible(header)) {
        std::wstring text = textOf(header);
        if (!text.empty()) return text;
    }
    for (HWND child : childrenOf(inner))
        if (classOf(child) == L"Static" && IsWindowVisible(child)) {
            std::wstring text = textOf(child);
            if (!text.empty()) return text;
        }
    return {};
}

// A timeout of zero asks for the state without waiting.
bool exited(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }

// Waits for a page other than LAST, the same twice in a row, so that it is drawn whole; a message
// box instead is written out and ends the walk.
bool nextPage(HANDLE process, DWORD id, const Page& last, Page& page) {
    // Gives false on a timeout, on the installer's exit and on a message box alike; page is
    // written only on success.
    const auto until = Clock::now() + PageTimeout;
    Page seen;
    while (Clock::now() < until && !exited(process)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Page now;
        now.outer = dialogOf(id);
        if (!now.outer) continue;
        // A dialog without this control is taken for a message box, and its text is read from the
        // static control.
        if (!GetDlgItem(now.outer, 1018)) {
            say("message box: " + utf8(textOf(GetDlgItem(now.outer, 0xFFFF))));
            return false;
        }
        // Looks at direct children only, unlike childrenOf, so a dialog nested deeper is not taken
        // for the page.
        now.inner = FindWindowExW(now.outer, nullptr, L"#32770", nullptr);
        if (!now.inner) continue;
        now.title = titleOf(now.outer, now.inner);
        // Either a new inner window or a new title makes a new page: two pages may share a title,
        // and one window may change its own.
        if (now.title.empty() || (now.inner == last.inner && now.title == last.title)) continue;
        // Sightings of A, B, B accept B at the third poll; A, B, C accepts none yet, since seen
        // moves on each time.
        if (now.inner == seen.inner && now.title == seen.title) {
            page = now;
            return true;
        }
        seen = now;
    }
    return false;
}

// Polls until the button has the wanted state, and gives false when the time runs out first.
// Comparing with FALSE turns the BOOL into a plain bool before it is matched with enabled.
bool waitEnabled(HWND button, bool enabled, std::chrono::milliseconds within) {
    const auto until = Clock::now() + within;
    while (Clock::now() < until) {
        if ((IsWindowEnabled(button) != FALSE) == enabled) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void licence(HWND edit) {
    std::wstring text = textOf(edit);
    std::size_t start = 0;
    while (start < text.size()) {
        // Splitting at either character makes "a\r\nb" into "a", an empty piece and "b". Empty
        // pieces are dropped, which also leaves out the licence's blank lines.
        std::size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(start, end - start);
        if (!line.empty()) say("licence: " + utf8(line));
        start = end + 1;
    }
}

// The tree view's items lie in the installer's memory: read through a buffer there.
void components(HANDLE process, HWND tree) {
    constexpr int TextMax = 260;
    // One block in the installer holds the TVITEMW and, right behind it, room for the text.
    // Windows does not carry tree view structures across processes, so the address sent must be
    // valid over there.
    void* remote = VirtualAllocEx(process, nullptr, sizeof(TVITEMW) + TextMax * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE);
    if (!remote) {
        say("components: cannot read the tree");
        return;
    }
    // An address in the installer's memory: it may be passed to the remote calls but not
    // dereferenced here.
    auto* remoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + sizeof(TVITEMW));
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    // Follows the root's siblings without going into children, and stops after 32 so that a list
    // that never ends cannot hold the walk.
    for (int count = 0; item && count < 32; ++count) {
        TVITEMW request{};
        request.mask = TVIF_TEXT | TVIF_STATE | TVIF_HANDLE;
        request.hItem = item;
        request.stateMask = TVIS_STATEIMAGEMASK;
        request.pszText = remoteText;
        request.cchTextMax = TextMax;
        wchar_t text[TextMax] = {};
        SIZE_T done = 0;
        // The order matters: the request must be in place before the message, and the state and
        // the text can be read only after the tree has filled them in. The first failing step
        // skips the rest.
        if (!WriteProcessMemory(process, remote, &request, sizeof request, &done) ||
            !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote)) ||
            !ReadProcessMemory(process, remote, &request, sizeof request, &done) ||
            !ReadProcessMemory(process, remoteText, text, sizeof text, &done)) {
            say("components: cannot read an item");
            break;
        }
        text[TextMax - 1] = L'\0';
        // The installer's check images: 1 unchecked, 2 checked; 4 and 5 the same, read-only.
        const unsigned image = (request.state & TVIS_STATEIMAGEMASK) >> 12;
        // A state of 0x2000 shifted right by 12 is 2 and gives "[x] "; an item with no state image
        // gives 0 and so "[?] ".
        const char* box = image == 2 || image == 5 ? "[x] " : image == 1 || image == 4 ? "[ ] " : "[?] ";
        say(std::string("component: ") + box + utf8(text));
        item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
    }
    // MEM_RELEASE takes a size of 0 and frees the whole block; the break above comes through here
    // too.
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
}

// The folder's field: what it shows, "Panel" (not a full path) refused, then FOLDER taken.
bool folder(HWND outer, HWND edit, const std::wstring& wanted) {
    say("folder: " + utf8(textOf(edit)));
    // Without a folder to try, the field is only reported and the installer's own choice stays.
    if (wanted.empty()) return true;
    // Whether Next is enabled is the installer's verdict on the folder. The result for "Panel" is
    // only written out; the return value rests on the wanted folder.
    HWND next = GetDlgItem(outer, IDOK);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Panel"));
    say(std::string("folder Panel: ") +
        (waitEnabled(next, false, std::chrono::milliseconds(3000)) ? "refused" : "taken"));
    // Set after "Panel", so Next should go from disabled to enabled, and the wait sees that
    // change.
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wanted.c_str()));
    const bool taken = waitEnabled(next, true, std::chrono::milliseconds(3000));
    say("folder " + utf8(wanted) + ": " + (taken ? "taken" : "refused"));
    return taken;
}

// Runs the installer to its end and returns its exit code, or 1 when it cannot be started or does
// not end by itself.
int walk(const std::wstring& setup, const std::wstring& wanted) {
    std::wstring command = L"\"" + setup + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, hence the modifiable string; the quotes keep
    // a path with spaces one argument.
    if (!CreateProcessW(setup.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        say("cannot start the installer: " + std::to_string(GetLastError()));
        return 1;
    }
    Page page;
    bool walking = true;
    // The limit ends the walk if the installer keeps showing new pages, as when it goes back and
    // forth between two.
    for (int pages = 0; walking && pages < 16; ++pages) {
        // Kept from the round before, so that nextPage can tell the page just left from the next
        // one.
        Page last = page;
        if (!nextPage(info.hProcess, info.dwProcessId, last, page)) break;
        HWND next = GetDlgItem(page.outer, IDOK);
        if (childOfClass(page.inner, L"msctls_progress32")) {
            // The files page: done when Next is enabled again, under its last title.
            walking = waitEnabled(next, true, PageTimeout);
            // The title may change when the work is done while the inner window stays. Without
            // reading it again, the next round would compare with the old title and report this
            // same page a second time.
            page.title = titleOf(page.outer, page.inner);
        }
        say("page: " + utf8(page.title));
        if (HWND edit = childOfClass(page.inner, L"RichEdit")) licence(edit);
        if (HWND tree = childOfClass(page.inner, L"SysTreeView32")) components(info.hProcess, tree);
        // A page without the folder's field leaves walking as it is; a refused folder stops the
        // walk before Next is pressed.
        if (HWND edit = GetDlgItem(page.inner, 1019)) walking = folder(page.outer, edit, wanted);
        // Posted, not sent, so that the walk does not block while the installer handles the click.
        // The message is the one the button would send to its parent.
        if (walking && waitEnabled(next, true, std::chrono::milliseconds(5000)))
            PostMessageW(page.outer, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(next));
    }
    DWORD code = 1;
    // Reached however the loop ended. An installer stuck at a message box or a refused folder is
    // still running, so it is ended here after 30 seconds and counts as failed.
    if (WaitForSingleObject(info.hProcess, 30000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(info.hProcess, &code);
        say("exit: " + std::to_string(code));
    } else {
        say("the installer did not end");
        TerminateProcess(info.hProcess, 1);
        code = 1;
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return static_cast<int>(code);
}

#pragma pack(push, 2)
// An entry of the icon group resource. Packed to 2 it takes 4 + 4 + 4 + 2 = 14 bytes, as in the
// resource; default alignment would pad it to 16 and every entry after the first would be misread.
struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bits;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// An entry of an icon file: the same up to the size, then a 4-byte offset in place of the id. It
// is 16 bytes without any packing.
struct FileEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bits;
    DWORD bytes, offset;
};

// One icon image with its bytes as stored, DIB or PNG, not decoded.
struct Image {
    int width, height, bits;
    std::string data;
};

// Gives an empty list when the file cannot be read, which icon() counts as a failure.
std::vector<Image> fileImages(const std::wstring& path) {
    std::vector<Image> images;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return images;
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    // A file over 16777216 bytes is given size 0 and then fails the check for the 6-byte header.
    std::string bytes(static_cast<std::size_t>(size.QuadPart > (1 << 24) ? 0 : size.QuadPart), '\0');
    DWORD read = 0;
    const bool whole = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
    CloseHandle(file);
    if (!whole || bytes.size() < 6) return images;
    WORD count = 0;
    std::memcpy(&count, bytes.data() + 4, 2);
    // Each entry must lie wholly in the file: the first needs 6 + 16 = 22 bytes, the second 38.
    for (WORD i = 0; i < count && 6 + (i + 1) * sizeof(FileEntry) <= bytes.size(); ++i) {
        FileEntry e{};
        std::memcpy(&e, bytes.data() + 6 + i * sizeof(FileEntry), sizeof e);
        if (static_cast<std::size_t>(e.offset) + e.bytes > bytes.size()) break;
        // The size fields are single bytes, so 256 is stored as 0 and turned back here.
        images.push_back({e.width ? e.width : 256, e.height ? e.height : 256, e.bits, bytes.substr(e.offset, e.bytes)});
    }
    return images;
}

BOOL CALLBACK firstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR first) {
    *reinterpret_cast<LPWSTR*>(first) = name;
    // Ends the enumeration at the first group. The name may be an integer id in a pointer's place,
    // so it is passed on and never read as text.
    return FALSE;
}

std::vector<Image> programImages(const std::wstring& path) {
    std::vector<Image> images;
    // Loaded as data, so none of the program's code runs.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return images;
    LPWSTR group = nullptr;
    EnumResourceNamesW(module, RT_GROUP_ICON, firstName, reinterpret_cast<LONG_PTR>(&group));
    HRSRC found = group ? FindResourceW(module, group, RT_GROUP_ICON) : nullptr;
    const auto* directory = found ? static_cast<const BYTE*>(LockResource(LoadResource(module, found))) : nullptr;
    if (directory) {
        WORD count = 0;
        std::memcpy(&count, directory + 4, 2);
        for (WORD i = 0; i < count; ++i) {
            GroupEntry e{};
            // Copied out instead of read in place, as the entries, 14 bytes apart, need not be
            // aligned for a DWORD.
            std::memcpy(&e, directory + 6 + i * sizeof(GroupEntry), sizeof e);
            HRSRC icon = FindResourceW(module, MAKEINTRESOURCEW(e.id), RT_ICON);
            if (!icon) continue;
            const auto* data = static_cast<const char*>(LockResource(LoadResource(module, icon)));
            // The bytes are copied because the resource's memory goes with the module at
            // FreeLibrary.
            images.push_back({e.width ? e.width : 256, e.height ? e.height : 256, e.bits,
                              std::string(data, SizeofResource(module, icon))});
        }
    }
    FreeLibrary(module);
    return images;
}

int icon(const std::wstring& program, const std::wstring& file) {
    const std::vector<Image> want = fileImages(file);
    const std::vector<Image> got = programImages(program);
    // An empty list would pass the loop below without a single comparison, so it fails from the
    // start.
    int status = want.empty() ? 1 : 0;
    for (const Image& w : want) {
        bool same = false;
        // Order does not matter, and the bit depth is not compared by itself; size and bytes
        // decide.
        for (const Image& g : got) same = same || (g.width == w.width && g.height == w.height && g.data == w.data);
        say("icon " + std::to_string(w.width) + "x" + std::to_string(w.height) + ": " + (same ? "the same" : "missing"));
        if (!same) status = 1;
    }
    // The loop finds only images the program lacks. With 5 in the file and 6 in the program all 5
    // may be the same, and the count alone shows the extra one.
    if (got.size() != want.size()) {
        say("icon: the program has " + std::to_string(got.size()) + " images, the file " + std::to_string(want.size()));
        status = 1;
    }
    return status;
}

}  // namespace

// Wide arguments keep paths whole whatever the code page; wrong usage gives 2, apart from the 1 of
// a failed check.
int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"walk" && (argc == 3 || argc == 4)) return walk(argv[2], argc == 4 ? argv[3] : L"");
    if (command == L"icon" && argc == 4) return icon(argv[2], argv[3]);
    std::fputs("usage: sorvanel-installer-pages walk SETUP [FOLDER] | icon PROGRAM ICON\n", stderr);
    return 2;
}
