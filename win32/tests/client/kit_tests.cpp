// The control end to end with the host kit: the kit's header bar, footer key bar and
// language label placed by start-up, the footer keys set up from the kit's file tree,
// the exit key pressed on the kit's bar; and the control on a machine without the kit.

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <ocidl.h>
#include <oleidl.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hosts/tests/stand_in_cases.h"
#include "win32/tests/client/check.h"
#include "win32/com/guids.h"
#include "win32/tests/client/container.h"
#include "win32/tests/client/frame.h"
#include "win32/tests/client/kit_fixture.h"
#include "host_h.h"
#include "win32/tests/client/test_host.h"
#include "win32/tests/client/tests.h"

namespace wine_test {

namespace {

// The kit's folder without a trailing backslash. kit sets it before anything else, since the
// parameters, the log and the picture files are all reached through it.
std::wstring kitFolder;

// The kit's parameters; language, where given, is the kit's own line for the host's language.
void writeParameters(int resolution, bool arabic, const char* language = nullptr) {
    // The footer checks rest on machine 3: they expect function numbers 1301 to 1310 for keys 1 to
    // 10 and 1311 when the exit key fires.
    std::string text = "Ch-1.intern<.aktuelle_maschine>=3\r\nparameter<.aufloesung>=" + std::to_string(resolution) +
                       "\r\nCh-1.param_client<.arabisch>=" + (arabic ? "1" : "0") +
                       "\r\nCh-1.param_client<.hintergrundgrafik>=0\r\n";
    if (language) text += std::string("language=") + language + "\r\n";
    // The file is replaced whole, so nothing of the previous case stays behind. Callers write it
    // before they create the controls that are to work under it.
    HANDLE file = CreateFileW((kitFolder + L"\\SorvanelKit.parameters").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Reads the log afresh on each call. A test takes size() before an action and later looks only at
// the entries from that index on.
std::vector<std::wstring> record() { return kitRecord(kitFolder); }

// The prefix of the key bar's entries in the record; exitKeyLines matches with it and then cuts it
// off.
const std::wstring Bar = L"Fu\u00dfzeile ";

// What the record says about the exit key from entry `from` on: its presses and releases,
// its function numbers and the functions the host executed.
std::vector<std::wstring> exitKeyLines(std::size_t from) {
    std::vector<std::wstring> out;
    const std::vector<std::wstring> all = record();
    for (std::size_t i = from; i < all.size(); ++i) {
        const std::wstring& l = all[i];
        // Presses and releases of any key pass, which is how the test of key 5 sees its own two
        // entries, but function numbers pass for key 11 only. The bar's prefix is dropped: its
        // TasteMouseDown(11) entry is returned as just that, while ExecuteFunction 1311, which has
        // no prefix, is kept whole.
        if (l.rfind(Bar + L"TasteMouse", 0) == 0 || l.rfind(Bar + L"TasteCode(11)", 0) == 0 ||
            l.rfind(L"ExecuteFunction", 0) == 0)
            out.push_back(l.substr(l.rfind(Bar, 0) == 0 ? Bar.size() : 0));
    }
    return out;
}

// Compares whole entries, so a count of "TasteCode(11) = 0" does not take in "TasteCode(11) =
// 1311".
std::size_t count(const std::vector<std::wstring>& lines, const std::wstring& line) {
    std::size_t n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
}

// A property read by name, as text; an indexed one takes the key as a byte.
std::wstring property(IDispatch* object, const wchar_t* name, int key = -1) {
    // A failure comes back as a text in brackets instead of stopping the test. It matches none of
    // the expected values, so the caller's check fails and its message shows which step went
    // wrong.
    if (!object) return L"(no object)";
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return L"(no member)";
    VARIANT index;
    VariantInit(&index);
    V_VT(&index) = VT_UI1;
    V_UI1(&index) = static_cast<BYTE>(key);
    // With the default key of -1 the call carries no argument and reads a plain property; a key of
    // 0 or more is passed as the single index.
    DISPPARAMS params{key >= 0 ? &index : nullptr, nullptr, key >= 0 ? 1u : 0u, 0};
    VARIANT result;
    VariantInit(&result);
    // VARIANT_ALPHABOOL makes a Boolean read "True" or "False", the words footerKeysAfterShow
    // expects, where a plain conversion gives "-1" or "0". Numbers become text the same way, so
    // one comparison serves all types.
    if (FAILED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &params, &result, nullptr,
                              nullptr)) ||
        FAILED(VariantChangeType(&result, &result, VARIANT_ALPHABOOL, VT_BSTR)))
        return L"(failed)";
    // A BSTR may be null for an empty string, and std::wstring cannot be built from a null
    // pointer.
    std::wstring text = V_BSTR(&result) ? V_BSTR(&result) : L"";
    VariantClear(&result);
    return text;
}

// Writes an indexed property by name: the key as a byte, the value as text.
HRESULT putProperty(IDispatch* object, const wchar_t* name, int key, const wchar_t* value) {
    if (!object) return E_POINTER;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return DISP_E_UNKNOWNNAME;
    VARIANT arguments[2];  // last to first: the value, then the key
    VariantInit(&arguments[0]);
    VariantInit(&arguments[1]);
    V_VT(&arguments[0]) = VT_BSTR;
    V_BSTR(&arguments[0]) = SysAllocString(value);
    V_VT(&arguments[1]) = VT_UI1;
    V_UI1(&arguments[1]) = static_cast<BYTE>(key);
    // A property put names its new value with DISPID_PROPERTYPUT. Named arguments come first in
    // the array, so the one named argument of the two is the value at index 0, and the key at
    // index 1 stays positional.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{arguments, &put, 2, 1};
    const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr,
                                      nullptr, nullptr);
    // Frees the string allocated above; the key is a plain byte and owns nothing.
    VariantClear(&arguments[0]);
    return hr;
}

// A bitmap file of width x height: 24 bits of one colour a pixel, or (runs) 8-bit run-length
// data that ends at once, a few bytes for a picture of any size.
void writeBitmapFile(const std::wstring& path, int width, int height, bool runs) {
    // Bitmap rows are padded to a multiple of four bytes: 40 pixels take 120 bytes as they are,
    // while 41 pixels take 123 and are padded to 124.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    std::vector<BYTE> data;
    if (runs) data = {0, 1};  // the end of the picture
    else data.assign(static_cast<std::size_t>(rowBytes * height), 0x60);
    // An 8-bit bitmap carries a table of 256 colours of four bytes each. The run-length file is
    // therefore 14 + 40 + 1024 + 2 = 1080 bytes, whatever width and height its header claims.
    const DWORD palette = runs ? 256 * sizeof(RGBQUAD) : 0;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    // The pixel data starts after both headers and the colour table, so this offset must follow
    // the order of the writes below.
    file.bfOffBits = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + palette);
    file.bfSize = file.bfOffBits + static_cast<DWORD>(data.size());
    BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), width, height, 1, static_cast<WORD>(runs ? 8 : 24),
                          static_cast<DWORD>(runs ? BI_RLE8 : BI_RGB), static_cast<DWORD>(data.size()), 3780, 3780, 0, 0};
    const std::vector<BYTE> colours(palette, 0);
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, &file, sizeof file, &written, nullptr);
    WriteFile(h, &info, sizeof info, &written, nullptr);
    if (palette) WriteFile(h, colours.data(), palette, &written, nullptr);
    WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    CloseHandle(h);
}

std::string shown(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// One screen size and reading direction, with the places start-up must give the three controls and
// the font and alignment the heading must end up with.
struct LayoutCase {
    int width, height;
    bool arabic;
    RECT header, label, footer;  // in the panel's pixels, each edge rounded to the nearest
    const wchar_t* fontClass;
    const wchar_t* alignment;   // the heading's 2, raised by 3 in Arabic operation
    int points;                 // the font class's size
    const wchar_t* face;        // the face the heading's text is drawn in; any with its glyphs when null
};

// The font a picture's text is drawn in, followed through a metafile of the picture: the font
// object selected when the text is put out.
struct MetafileText {
    // Fonts by their handle number in the metafile. Records refer to objects by that number, so a
    // later select can be traced back to the font's description.
    std::map<DWORD, LOGFONTW> fonts;
    // Points into the map above, whose entries keep their addresses when others are added.
    const LOGFONTW* selected = nullptr;
    // A copy taken at each text output, so it holds the font of the last one and stays usable
    // after the enumeration, when selected is no longer to be followed.
    LOGFONTW drawnIn{};
    int textOuts = 0;
    UINT options = 0;  // of the last text put out
};

// Called once for each record in drawing order, which is what makes the tracking work: a font is
// created, then selected, then used by the text output that follows.
int CALLBACK readRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
    auto* seen = reinterpret_cast<MetafileText*>(data);
    if (record->iType == EMR_EXTCREATEFONTINDIRECTW) {
        const auto* font = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
        seen->fonts[font->ihFont] = font->elfw.elfLogFont;
    } else if (record->iType == EMR_SELECTOBJECT) {
        const auto found = seen->fonts.find(reinterpret_cast<const EMRSELECTOBJECT*>(record)->ihObject);
        // Pens, brushes and bitmaps are selected with the same record type; their numbers are not
        // in the map and leave the current font alone.
        if (found != seen->fonts.end()) seen->selected = &found->second;
    } else if (record->iType == EMR_EXTTEXTOUTW && seen->selected) {
        seen->drawnIn = *seen->selected;
        seen->options = reinterpret_cast<const EMREXTTEXTOUTW*>(record)->emrtext.fOptions;
        ++seen->textOuts;
    }
    // A nonzero result carries the enumeration on to the next record.
    return TRUE;
}

// Draws the control into a metafile instead of a bitmap, so the font and options it asked for can
// be read, not just the pixels that came out. A control without IViewObject gives textOuts 0,
// which the callers' checks count as a failure.
MetafileText textOfPicture(IUnknown* control, int width, int height) {
    MetafileText seen;
    IViewObject* view = nullptr;
    if (FAILED(control->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view))) || !view) return seen;
    // With no file name the metafile is kept in memory only.
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    RECTL bounds{0, 0, width, height};
    view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
    view->Release();
    // Closing the device context ends the recording and yields the handle that can be enumerated;
    // deleting that handle afterwards frees it.
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    // No device context is needed because readRecord only inspects the records and plays none of
    // them.
    EnumEnhMetaFile(nullptr, metafile, readRecord, &seen, nullptr);
    DeleteEnhMetaFile(metafile);
    return seen;
}

// The face the system realizes for the font, and how many characters of the text it has no glyph for.
std::pair<std::wstring, int> coverage(const LOGFONTW& wanted, const std::wstring& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontIndirectW(&wanted);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    // The font mapper may pick another face than the one asked for, so the name is read back from
    // the device context after the font is selected.
    GetTextFaceW(dc, LF_FACESIZE, face);
    std::vector<WORD> glyphs(text.size());
    const DWORD got = GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                                       GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    // If the call fails outright, the whole text counts as missing, so a failure cannot pass for
    // full coverage.
    int missing = got == GDI_ERROR ? static_cast<int>(text.size()) : 0;
    // 0xFFFF is the mark GGI_MARK_NONEXISTING_GLYPHS asks for where the face has no glyph.
    for (WORD g : glyphs) missing += g == 0xFFFF;
    return {face, missing};
}

// The box around every pixel of the picture that is not its back colour.
RECT inkOf(const Frame& f) {
    // Starts inside out, so the first inked pixel sets all four edges. Right and bottom are
    // exclusive: a single pixel at 5,7 gives 5,7 - 6,8. A picture without ink keeps right below
    // left, and its negative width fails the callers' width checks.
    RECT ink{f.width, f.height, 0, 0};
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.at(x, y) != BackColour) {
                ink.left = std::min<LONG>(ink.left, x);
                ink.top = std::min<LONG>(ink.top, y);
                ink.right = std::max<LONG>(ink.right, x + 1);
                ink.bottom = std::max<LONG>(ink.bottom, y + 1);
            }
    return ink;
}

// The heading's own picture: its text in a face that has every one of its glyphs, at the font
// class's size, and its ink in the middle of the label, as centred text in either direction.
void headingPicture(IDispatch* heading, const LayoutCase& c, const RECT& label) {
    const std::wstring caption = property(heading, L"Caption");
    const int width = label.right - label.left, height = label.bottom - label.top;
    // The picture is asked for at the label's own size in the panel, so centring is judged against
    // the room the heading really has.
    const MetafileText seen = heading ? textOfPicture(heading, width, height) : MetafileText{};
    const auto [face, missing] = coverage(seen.drawnIn, caption);
    const std::string what = "the heading '" + narrow(caption.c_str()) + "' is drawn in " +
                             narrow(seen.drawnIn.lfFaceName) + " (realized as " + narrow(face.c_str()) + ", " +
                             std::to_string(missing) + " glyphs missing, height " +
                             std::to_string(seen.drawnIn.lfHeight) + ")";
    // The font height is negative because it measures the characters and not the cell. At 96 dots
    // an inch 19 points give MulDiv(19, 96, 72) = 25 and so -25, and 15 points give -20.
    check(!caption.empty() && seen.textOuts > 0 && missing == 0 &&
              seen.drawnIn.lfHeight == -MulDiv(c.points, 96, 72) &&
              (!c.face || std::wstring(seen.drawnIn.lfFaceName) == c.face),
          what);

    const Frame f = heading ? drawControl(heading, width, height) : Frame{};
    // An undrawn frame gives an empty box, which the width test below turns down.
    const RECT ink = f.drawn ? inkOf(f) : RECT{};
    const LONG middle = (ink.left + ink.right) / 2, level = (ink.top + ink.bottom) / 2;
    // For the 1024 x 34 label the ink must be wider than 102 pixels, stay more than 4 from either
    // side, and have its middle within 4 of column 512 and within 3 of row 17. The minimum width
    // keeps a stray mark in the middle from passing as the heading.
    check(ink.right - ink.left > width / 10 && ink.left > 4 && ink.right < width - 4 &&
              std::abs(middle - width / 2) <= 4 && std::abs(level - height / 2) <= 3,
          "the heading's ink lies in the middle of its " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels: " + shown(ink));
}

// Must run before the exit key is pressed, because a press writes new function numbers to key 11.
// Keys 1 to 10 have 1300 plus their number whether they are visible or not, while pictures are
// expected only on the visible ones.
void footerKeysAfterShow(IDispatch* bar) {
    struct Key {
        int key;
        const wchar_t* visible;
        const wchar_t* code;
        const wchar_t* picture;
    } keys[] = {
        {1, L"False", L"1301", L""},
        {2, L"True", L"1302", L"Footer\\F02.gif"},
        {3, L"False", L"1303", L""},
        {4, L"False", L"1304", L""},
        {5, L"True", L"1305", L"Footer\\F05.gif"},
        {6, L"False", L"1306", L""},
        {7, L"False", L"1307", L""},  // F7=FALSE in [Machine3]
        {8, L"False", L"1308", L""},
        {9, L"False", L"1309", L""},
        {10, L"False", L"1310", L""},
        {11, L"True", L"10000", L"Standard\\F_Exit_1024.gif"},
    };
    // Reads all three properties of a key before checking, so one message shows the key's whole
    // state.
    for (const Key& k : keys) {
        const std::wstring visible = property(bar, L"TasteVisible", k.key), code = property(bar, L"TasteCode", k.key),
                           picture = property(bar, L"TastePicture", k.key);
        check(visible == k.visible && code == k.code && picture == k.picture,
              "after the show, key " + std::to_string(k.key) + " of the kit's bar: " + narrow(visible.c_str()) + ", " +
                  narrow(code.c_str()) + ", '" + narrow(picture.c_str()) + "'");
    }
}

// A key's picture is loaded only when its header claims no more than four times the key's
// room each way: a larger one leaves the key as it is without a picture, before anything is decoded.
void keyPicturesAsLargeAsShown(IDispatch* bar, HWND barWindow) {
    RECT client{};
    GetClientRect(barWindow, &client);
    // Draws the bar anew at its window's size, so frames taken before and after a change have the
    // same number of pixels and can be compared.
    auto drawn = [&] { return drawControl(bar, client.right, client.bottom); };
    struct Case {
        const char* what;
        const wchar_t* file;
        int width, height;
        bool runs;
        bool shown;
    } cases[] = {
        {"a picture of 40 x 30", L"small.bmp", 40, 30, false, true},
        {"a picture of 5790 x 5790 in a few bytes", L"huge.bmp", 5790, 5790, true, false},
        {"a picture as wide as the bar", L"wide.bmp", client.right, 20, true, false},
    };
    // The key without a picture is the reference the cases are measured against.
    putProperty(bar, L"TastePicture", 5, L"");
    const Frame without = drawn();
    for (const Case& c : cases) {
        writeBitmapFile(kitFolder + L"\\SorvanelKit.files\\Footer\\" + c.file, c.width, c.height, c.runs);
        // The assignment must succeed even for a picture that is too large: the refusal shows only
        // in the drawing, not in the result of the property put.
        const HRESULT hr = putProperty(bar, L"TastePicture", 5, (std::wstring(L"Footer\\") + c.file).c_str());
        const int changed = differingPixels(without, drawn());
        check(SUCCEEDED(hr) && (changed > 0) == c.shown,
              std::string("key 5 of the kit's bar with ") + c.what + (c.shown ? " shows it" : " shows no picture") +
                  " (" + std::to_string(changed) + " pixels differ from none)");
    }
    // Gives key 5 its picture from the show back for the tests that follow.
    putProperty(bar, L"TastePicture", 5, L"Footer\\F05.gif");
}

std::string shown(const sorvanel::PixelRect& r) { return shown(RECT{r.left, r.top, r.right, r.bottom}); }

void writeFile(const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

// A length of -1 converts the terminating null as well, so the string is one character too long
// until the last line cuts it: "abc" is converted as four characters and returned as three.
std::wstring widen(const char* utf8) {
    std::wstring out(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), static_cast<int>(out.size()));
    out.resize(out.size() - 1);
    return out;
}

// A footer key shows a picture of its colour in its inside, or no picture and its number, as
// every screen does (hosts/footer_keys.h).
void keyPicturesAsOnEveryScreen(IDispatch* bar, HWND barWindow) {
    namespace cases = sorvanel::stand_in_cases;
    RECT client{};
    GetClientRect(barWindow, &client);
    // The key's place comes from the functions the footer shares with other screens, so the kit's
    // drawing is held to that geometry and not to numbers kept here.
    const sorvanel::PixelRect key = sorvanel::footerKeyRect(client.right, client.bottom, cases::PictureKey);
    const sorvanel::PixelRect inside = sorvanel::footerKeyInside(key);
    const int area = inside.width() * inside.height();
    for (const cases::KeyPictureCase& c : cases::KeyPictureCases) {
        // The shared rule is asked about the same claimed size. The check wants both its answer
        // and the kit's picture to agree with the case, so neither can drift from the other
        // unnoticed.
        const bool rule = sorvanel::keyPictureAcceptable(cases::claimedSize(c.claim, key), inside);
        writeFile(kitFolder + L"\\SorvanelKit.files\\Footer\\" + widen(c.file), cases::pictureFile(c.claim, key));
        const HRESULT hr = putProperty(bar, L"TastePicture", cases::PictureKey, (L"Footer\\" + widen(c.file)).c_str());
        const Frame f = drawControl(bar, client.right, client.bottom);
        // Counts for the picture's colour inside the key, the same colour anywhere on the bar, and
        // dark pixels inside the key, which stand for its number. If nothing was drawn they stay 0
        // and both kinds of case fail.
        int in = 0, all = 0, number = 0;
        for (int y = 0; f.drawn && y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const bool within = x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
                const std::uint32_t p = f.at(x, y);
                // The match is exact, so pixels blended at a scaled picture's edge do not count;
                // the limit of eight tenths below leaves room for them.
                const bool coloured = p == rgb(cases::PictureRed, cases::PictureGreen, cases::PictureBlue);
                all += coloured;
                in += coloured && within;
                // Dark means red, green and blue are each below 0x60.
                number += within && (p >> 16 & 0xFF) < 0x60 && (p >> 8 & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
            }
        // A shown picture must cover at least eight tenths of the inside, say 3840 of 80 x 60 =
        // 4800 pixels, with none of its colour elsewhere on the bar. A refused one must leave no
        // pixel of its colour, and more than 20 dark pixels must show that the number is drawn in
        // its place.
        const bool seen = c.shown ? in >= area * 8 / 10 && all == in : all == 0 && number > 20;
        check(SUCCEEDED(hr) && rule == c.shown && seen,
              std::string("key ") + std::to_string(cases::PictureKey) + " of the kit's bar with " + c.what +
                  (c.shown ? " shows it in its inside " : " shows its number and no picture in its inside ") +
                  shown(inside) + ": " + std::to_string(in) + " of its " + std::to_string(area) + " pixels and " +
                  std::to_string(all - in) + " outside it have the picture's colour, " + std::to_string(number) +
                  " are dark");
    }
    putProperty(bar, L"TastePicture", cases::PictureKey, L"Footer\\F05.gif");
}

// The control's sink on the bar's events, as the bar's connection point holds it.
IDispatch* footerSinkOf(IDispatch* bar) {
    // Everything starts null because the chain below stops at the first step that fails, and the
    // clean-up releases only what was obtained.
    IConnectionPointContainer* points = nullptr;
    IEnumConnectionPoints* each = nullptr;
    IConnectionPoint* point = nullptr;
    IEnumConnections* connections = nullptr;
    CONNECTDATA connection{};
    IDispatch* sink = nullptr;
    // Takes the first connection of the first connection point, so it relies on the control's sink
    // being found there. The order is fixed: each step needs the interface the one before it
    // returned.
    if (bar && SUCCEEDED(bar->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points))) &&
        SUCCEEDED(points->EnumConnectionPoints(&each)) && each->Next(1, &point, nullptr) == S_OK &&
        SUCCEEDED(point->EnumConnections(&connections)) && connections->Next(1, &connection, nullptr) == S_OK) {
        // The enumerator hands out pUnk with a reference of its own, released here once the sink's
        // IDispatch has been asked for.
        connection.pUnk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink));
        connection.pUnk->Release();
    }
    for (IUnknown* u : std::initializer_list<IUnknown*>{connections, point, each, points})
        if (u) u->Release();
    // Null when any step failed; otherwise the reference belongs to the caller.
    return sink;
}

// One malformed Invoke with the answer it must get.
struct KitBadCall {
    const char* what;
    IDispatch* object;
    DISPID member;
    std::vector<VARIANT> args;  // last to first
    // Passes a null argument array while the argument count stays as it is.
    bool withoutArray;
    HRESULT expected;
    // The argument index Invoke must report, or ~0u where it must leave the caller's value
    // untouched.
    UINT argError;
};

// Builds a by-reference argument, where a null target makes a reference to nothing. The variant
// owns nothing, so it needs no clearing.
VARIANT reference(VARTYPE type, void* target) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BYREF | type;
    V_BYREF(&v) = target;
    return v;
}

// Bad calls to the kit's messenger and to the control's sink on the bar are refused, never followed.
void badCallsToTheKit(IDispatch* bar) {
    IDispatch* messenger = nullptr;
    CoCreateInstance(sorvanel::win32::CLSID_ErrorMessenger, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                     reinterpret_cast<void**>(&messenger));
    IDispatch* sink = footerSinkOf(bar);
    check(messenger && sink, "the kit's messenger and the control's sink on the bar are there to call");
    if (!messenger || !sink) return;
    double number = 5;
    BSTR description = nullptr, source = nullptr, procedure = nullptr;
    VARIANT first;
    VariantInit(&first);
    V_VT(&first) = VT_BOOL;
    V_BOOL(&first) = VARIANT_TRUE;
    // The arguments of ErrMessage from last to first, as Invoke takes them: the flag is the fifth
    // argument and the number the first. The list is well formed, so the cases made from it differ
    // from a good call in one point only.
    const std::vector<VARIANT> report = {first, reference(VT_BSTR, &procedure), reference(VT_BSTR, &source),
                                         reference(VT_BSTR, &description), reference(VT_R8, &number)};
    std::vector<VARIANT> danglingSource = report;
    // Index 2 of the reversed list is Source, which is also the argument index this case expects
    // to be reported.
    danglingSource[2] = reference(VT_BSTR, nullptr);
    KitBadCall cases[] = {
        {"ErrMessage's five arguments without their array", messenger, 1, report, true, E_INVALIDARG, ~0u},
        {"ErrMessage's Source a reference to nothing", messenger, 1, danglingSource, false, DISP_E_TYPEMISMATCH, 2},
        {"TasteMouseDown's Index without its array", sink, 11, {reference(VT_I2, nullptr)}, true, E_INVALIDARG, ~0u},
        {"TasteMouseDown's Index a reference to nothing", sink, 11, {reference(VT_I2, nullptr)}, false,
         DISP_E_TYPEMISMATCH, 0},
        {"TasteMouseUP's Index a Variant reference to nothing", sink, 12, {reference(VT_VARIANT, nullptr)}, false,
         DISP_E_TYPEMISMATCH, 0},
    };
    for (KitBadCall& c : cases) {
        DISPPARAMS params{c.withoutArray ? nullptr : c.args.data(), nullptr, static_cast<UINT>(c.args.size()), 0};
        EXCEPINFO info{};
        // Set to a value no argument index can have, so the check can tell an index of 0 from one
        // that was never written.
        UINT argError = ~0u;
        const HRESULT hr = c.object->Invoke(c.member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                            nullptr, &info, &argError);
        check(hr == c.expected && argError == c.argError,
              std::string("a bad call to the kit is refused: ") + c.what + ": " + hex(hr) + " at " +
                  std::to_string(static_cast<int>(argError)));
    }
    sink->Release();
    messenger->Release();
}

// Each part notes the record's length before it presses anything and compares only what came
// after, so entries from start-up or from an earlier part do not mix in. The presses go through
// the bar's window, so the path from mouse message to the control's event sink is tested as well.
void exitKeyOnTheBar(HWND bar) {
    // Another key neither starts the countdown nor is taken for the exit key when let go.
    std::size_t from = record().size();
    mouse(bar, 5, true);
    mouse(bar, 5, false);
    check(exitKeyLines(from) == std::vector<std::wstring>{L"TasteMouseDown(5)", L"TasteMouseUP(5)"},
          "pressing and letting go of key 5 leaves the exit key alone");

    // Held through three countdown ticks: the third fires the exit function of machine 3.
    from = record().size();
    mouse(bar, 11, true);
    // The countdown needs the message loop to run, so the key is held while messages are pumped.
    // The wait ends when the function shows up in the record, or after ten seconds with fired
    // false.
    const bool fired = pumpUntil([&] { return count(exitKeyLines(from), L"ExecuteFunction 1311") > 0; });
    mouse(bar, 11, false);
    // The whole sequence is compared, so a second execution or a further tick would show. Letting
    // go writes 0 once more, which takes the function number off the key again.
    const std::vector<std::wstring> held = {
        L"TasteMouseDown(11)", L"TasteCode(11) = 0",    L"TasteCode(11) = 0", L"TasteCode(11) = 1311",
        L"ExecuteFunction 1311", L"TasteMouseUP(11)", L"TasteCode(11) = 0",
    };
    check(fired && exitKeyLines(from) == held,
          "key 11 held on the kit's bar: two ticks write 0, the third writes 1311 and the host executes 1311 once");
    // Prints the sequence in either outcome, so a failed comparison can be read from the output.
    for (const auto& l : exitKeyLines(from)) std::printf("    record: %s\n", narrow(l.c_str()).c_str());

    // Let go after the second tick: nothing fires, and no tick follows.
    from = record().size();
    mouse(bar, 11, true);
    // The release has to fall between the second tick and the third. pumpUntil looks at the record
    // again after each short pump, so the key is let go soon after the second 0 appears.
    const bool ticked = pumpUntil([&] { return count(exitKeyLines(from), L"TasteCode(11) = 0") == 2; });
    mouse(bar, 11, false);
    // Leaves time for a tick that must not come. Without this wait a countdown that was still
    // running would go unnoticed.
    pumpMessages(1500);
    // The third 0 comes from letting go and not from a tick, as it follows TasteMouseUP.
    const std::vector<std::wstring> early = {L"TasteMouseDown(11)", L"TasteCode(11) = 0", L"TasteCode(11) = 0",
                                             L"TasteMouseUP(11)", L"TasteCode(11) = 0"};
    check(ticked && exitKeyLines(from) == early,
          "key 11 let go after two ticks: no function is executed and the countdown stops");
}

// The kit's host service resolves into its file tree and nowhere else.
void kitFileTree() {
    // Needs no panel: the service is created directly and asked for names that stay in the tree,
    // leave it, or are empty.
    IHostService* service = nullptr;
    CoCreateInstance(sorvanel::win32::CLSID_HostService, nullptr, CLSCTX_INPROC_SERVER, IID_IHostService,
                     reinterpret_cast<void**>(&service));
    check(service != nullptr, "the kit's host service is created by its class identifier");
    if (!service) return;
    // The error number sits in the low word of an HRESULT of the control facility: 75 gives
    // 0x800A004B, and the 52 expected for an empty name gives 0x800A0034.
    const HRESULT outside = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 75);
    // A name may climb with .. as long as it ends inside the tree: one step up from Footer to
    // Standard is accepted, two steps up from Footer are not. Drive letters and names that begin
    // at the root are refused as well.
    const struct {
        const wchar_t* name;
        HRESULT result;
        bool exists;
    } cases[] = {
        {L"Sorvanel\\Sorvanel.ini", S_OK, true},
        {L"SORVANEL/sorvanel.INI", S_OK, true},     // letter case ignored, either separator
        {L"Footer\\..\\Standard\\F_Exit_800.gif", S_OK, true},
        {L"Standard\\missing.bmp", S_OK, false},  // a missing file still resolves
        {L"..\\SorvanelKit.dll", outside, false},
        {L"Footer\\..\\..\\SorvanelKit.parameters", outside, false},
        {L"C:\\windows\\win.ini", outside, false},
        {L"\\windows", outside, false},
        {L"", MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 52), false},
    };
    for (const auto& c : cases) {
        BSTR name = SysAllocString(c.name);
        BSTR full = nullptr;
        const HRESULT hr = service->ResolveFileName(name, &full);
        const std::wstring path = full ? full : L"";
        // The trailing backslash is part of the prefix, so a neighbouring folder whose name merely
        // begins the same way does not count as the tree.
        const bool inTree = path.rfind(kitFolder + L"\\SorvanelKit.files\\", 0) == 0;
        // For a refused name only the error code matters. A resolved path must lie in the tree,
        // and the file must be there or be absent as the case says.
        const bool ok = hr == c.result &&
                        (FAILED(hr) || (inTree && (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) == c.exists));
        check(ok, "the kit resolves '" + narrow(c.name) + "': " + hex(hr) + " " + narrow(path.c_str()));
        SysFreeString(name);
        SysFreeString(full);
    }
    service->Release();
}

// A view sink that only keeps its reference count, so that a test sees who holds it.
class ViewSink final : public IAdviseSink {
public:
    // Answers for IUnknown and IAdviseSink only and clears the output for anything else, as COM
    // requires.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        *out = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAdviseSink) ? this : nullptr;
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references_); }
    // Does not delete at zero, because the sink lives on the test's stack; it only keeps count.
    STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--references_); }
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override {}
    STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override {}
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    STDMETHODIMP_(void) OnSave() override {}
    STDMETHODIMP_(void) OnClose() override {}

    long references() const { return references_; }

private:
    // Begins with the test's own reference, so a count of 1 means all others have been given back.
    long references_ = 1;
};

// The panel and each of the kit's controls give back the view advise their container set, and
// let its sink go when they go.
void viewAdvise() {
    // The last row joins two aspects and two flags, so a view that keeps only one bit of either is
    // found out.
    const struct {
        DWORD aspects, flags;
    } advises[] = {
        {DVASPECT_CONTENT, 0},
        {DVASPECT_CONTENT, ADVF_PRIMEFIRST},
        {DVASPECT_CONTENT | DVASPECT_ICON, ADVF_ONLYONCE | ADVF_PRIMEFIRST},
    };
    for (const std::wstring& progId : {std::wstring(L"XSorvanel.Sorvanel"), HeaderProgId, FooterProgId, LabelProgId}) {
        CLSID clsid{};
        IViewObject2* view = nullptr;
        if (SUCCEEDED(CLSIDFromProgID(progId.c_str(), &clsid)))
            CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IViewObject2, reinterpret_cast<void**>(&view));
        check(view != nullptr, narrow(progId.c_str()) + " is a view object");
        if (!view) continue;
        ViewSink sink;
        // This local hides the function of the same name for the rest of the loop body.
        bool same = true;
        for (const auto& a : advises) {
            DWORD aspects = 0, flags = 0;
            IAdviseSink* back = nullptr;
            // Each call replaces the advise set before it, so the view must let go of its earlier
            // reference to the sink or the final count comes out above 1.
            view->SetAdvise(a.aspects, a.flags, &sink);
            view->GetAdvise(&aspects, &flags, &back);
            // Nothing is drawn in between, so even an advise flagged ADVF_ONLYONCE must be read
            // back just as it was set.
            same = same && aspects == a.aspects && flags == a.flags && back == &sink;
            // GetAdvise returns the sink with a reference for the caller; left unreleased, it
            // would look like one the view kept.
            if (back) back->Release();
        }
        // The last advise is deliberately still set here: the view has to release the sink as it
        // goes, and it must be gone before the count is read and before the sink leaves the stack.
        view->Release();
        check(same && sink.references() == 1,
              narrow(progId.c_str()) + " answers GetAdvise with its last SetAdvise and releases the sink (" +
                  std::to_string(sink.references()) + " references left)");
    }
}

// Writes a property without an index: the single argument is the named value itself. The value
// stays the caller's to clear, and a null object or unknown name gives false.
bool put(IDispatch* object, const wchar_t* name, VARIANT value) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN, named = DISPID_PROPERTYPUT;
    if (!object || FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return false;
    DISPPARAMS params{&value, &named, 1, 1};
    return SUCCEEDED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr,
                                    nullptr, nullptr));
}

bool putText(IDispatch* object, const wchar_t* name, const wchar_t* text) {
    VARIANT value;
    V_VT(&value) = VT_BSTR;
    V_BSTR(&value) = SysAllocString(text);
    const bool done = put(object, name, value);
    // The string was allocated here, so it is freed here whether or not the put succeeded.
    VariantClear(&value);
    return done;
}

// Returns the label's font object with a reference the caller releases, or null if the label is
// null, the property is missing or it holds something other than an object.
IDispatch* fontOf(IDispatch* label) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"Font")};
    DISPID id = DISPID_UNKNOWN;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT got;
    VariantInit(&got);
    if (!label || FAILED(label->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)) ||
        FAILED(label->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &got, nullptr, nullptr)))
        return nullptr;
    // The reference inside the variant passes to the caller, so the variant is not cleared on this
    // path.
    if (V_VT(&got) == VT_DISPATCH) return V_DISPATCH(&got);
    VariantClear(&got);
    return nullptr;
}

int CALLBACK collectTrueTypeFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM data) {
    // A family can be reported more than once, for different character sets. The repeats do no
    // harm, since faceWithoutArabic returns the first family that fits.
    if (type & TRUETYPE_FONTTYPE) reinterpret_cast<std::vector<std::wstring>*>(data)->push_back(font->lfFaceName);
    return 1;
}

// An installed face that has no glyphs for Arabic: the fixture a label's own font must be
// replaced in.
std::wstring faceWithoutArabic() {
    std::vector<std::wstring> families;
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTW any{};
    any.lfCharSet = DEFAULT_CHARSET;
    // With the default character set and no face name in the request, the enumeration goes through
    // the installed families.
    EnumFontFamiliesExW(dc, &any, collectTrueTypeFamily, reinterpret_cast<LPARAM>(&families), 0);
    DeleteDC(dc);
    for (const std::wstring& family : families) {
        LOGFONTW font{};
        font.lfHeight = -16;
        font.lfCharSet = DEFAULT_CHARSET;
        lstrcpynW(font.lfFaceName, family.c_str(), LF_FACESIZE);
        // Asks for glyphs of a short Arabic word; one missing glyph is enough for the face to
        // serve.
        const auto [face, missing] = coverage(font, L"\u062a\u0646\u0638\u064a\u0641");
        // The realized face must be the family asked for. Otherwise the missing glyphs would be
        // those of a substitute and say nothing about this family.
        if (missing > 0 && face == family) return family;
    }
    // An empty name makes ownFontFallsBack report the missing fixture and stop.
    return L"";
}

// A label of the test's own in its own Font, 12 points bold, of a face without Arabic: Arabic
// text is drawn in another face of that size and weight that has its glyphs, Latin text in the
// named face.
void ownFontFallsBack() {
    const std::wstring named = faceWithoutArabic();
    check(!named.empty(), "an installed face without Arabic glyphs is there to name: " + narrow(named.c_str()));
    if (named.empty()) return;
    for (const bool arabic : {true, false}) {
        // Written before the label is created, so the label works under this language; the
        // caption's script decides which half of the test runs.
        writeParameters(1024, arabic);
        CLSID clsid{};
        IDispatch* label = nullptr;
        if (SUCCEEDED(CLSIDFromProgID(LabelProgId.c_str(), &clsid)))
            CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&label));
        IDispatch* font = fontOf(label);
        VARIANT bold, size;
        V_VT(&bold) = VT_BOOL;
        V_BOOL(&bold) = VARIANT_TRUE;
        V_VT(&size) = VT_CY;
        // A currency value counts in ten-thousandths, so 120000 is 12 points. At 96 dots an inch
        // that is 12 * 96 / 72 = 16 pixels, the height of -16 checked below.
        V_CY(&size).int64 = 120000;
        // The font is changed before the text is chosen, and the first put that fails ends the
        // chain. Then nothing is drawn, textOuts stays 0 and the check fails.
        const bool set = font && putText(font, L"Name", named.c_str()) && put(font, L"Bold", bold) &&
                         put(font, L"Size", size) && putText(label, L"IndexString", L"@Sorvanel.0");
        const std::wstring caption = property(label, L"Caption");
        const MetafileText seen = set ? textOfPicture(label, 400, 30) : MetafileText{};
        const auto [face, missing] = coverage(seen.drawnIn, caption);
        const bool sameFace = named == seen.drawnIn.lfFaceName;
        // Size and weight must survive in both runs. The face must differ from the named one for
        // Arabic and equal it otherwise, which sameFace != arabic says in one comparison.
        check(set && seen.textOuts > 0 && missing == 0 && seen.drawnIn.lfHeight == -16 &&
                  seen.drawnIn.lfWeight == FW_BOLD && sameFace != arabic,
              "'" + narrow(caption.c_str()) + "' in a label's own font " + narrow(named.c_str()) + " is drawn in " +
                  narrow(seen.drawnIn.lfFaceName) + " (realized as " + narrow(face.c_str()) + ", " +
                  std::to_string(missing) + " glyphs missing, height " + std::to_string(seen.drawnIn.lfHeight) +
                  ", weight " + std::to_string(seen.drawnIn.lfWeight) + ")");
        if (font) font->Release();
        if (label) label->Release();
    }
}

// The heading's text, its side and its direction as every screen has them (hosts/heading.h):
// the kit's label of the panel at 1024 x 768, in each language at each alignment.
void headingAsOnEveryScreen() {
    namespace cases = sorvanel::stand_in_cases;
    // The size of the heading in the 1024 x 768 layout, whose label runs from row 78 to row 112.
    const int width = 1024, height = 34;
    for (const cases::HeadingLanguage& l : cases::HeadingLanguages) {
        // The parameters are replaced for each language before its label is created; the label
        // then stays the same for all alignments of that language.
        writeParameters(1024, false, l.language);
        CLSID clsid{};
        IDispatch* label = nullptr;
        if (SUCCEEDED(CLSIDFromProgID(LabelProgId.c_str(), &clsid)))
            CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&label));
        const bool set = label && putText(label, L"FontClass", L"19LSU") && putText(label, L"IndexString", L"@Sorvanel.0");
        const std::wstring caption = property(label, L"Caption");
        for (const cases::HeadingPlace& c : cases::HeadingPlaces) {
            VARIANT alignment;
            V_VT(&alignment) = VT_I2;
            V_I2(&alignment) = c.alignment;
            const bool aligned = set && put(label, L"Alignment", alignment);
            // Compares the shared layout rule with the case as well, so a case that no longer
            // matches the rule fails even when the kit draws what the case says.
            const bool rule = sorvanel::headingLayout(c.alignment) == sorvanel::HeadingLayout{c.align, c.rightToLeft};
            const Frame f = aligned ? drawControl(label, width, height) : Frame{};
            const RECT ink = f.drawn ? inkOf(f) : RECT{};
            const MetafileText seen = aligned ? textOfPicture(label, width, height) : MetafileText{};
            // The reading direction cannot be told from the pixels, so it is taken from the
            // options of the last text output in the metafile.
            const bool rightToLeft = (seen.options & ETO_RTLREADING) != 0;
            // If the label could not be set up or aligned, the frame and the metafile text are
            // empty and textOuts is 0, so the check fails instead of being skipped.
            check(rule && caption == widen(l.text) && cases::inkWhereAligned(c.align, ink.left, ink.right, width) &&
                      seen.textOuts > 0 && rightToLeft == c.rightToLeft,
                  "the kit's heading in " + std::string(l.language) + " at alignment " + std::to_string(c.alignment) +
                      ": '" + narrow(caption.c_str()) + "', its ink " + shown(ink) + " at the " +
                      cases::sideName(c.align) + " of " + std::to_string(width) + " pixels, read " +
                      (rightToLeft ? "right to left" : "left to right"));
        }
        if (label) label->Release();
    }
}

}  // namespace

int kit(const std::wstring&, const std::wstring& folder) {
    kitFolder = folder;
    // Removes the log of an earlier run, because the check at the end reads the whole record and
    // must find this run's entries only.
    DeleteFileW((kitFolder + L"\\SorvanelKit.log").c_str());
    if (!containerReady()) return summary();

    // Expected edges are rounded one by one, so neighbours may overlap: at 800 x 600 the header's
    // bottom edge of 60.9375 becomes 61 while the heading starts at 60. In the same way 536.71875
    // gives the footer's top edge at 537.
    const LayoutCase cases[] = {
        {1024, 768, false, {0, 0, 1024, 78}, {0, 78, 1024, 112}, {0, 687, 1024, 768}, L"19LSU", L"2", 19,
         L"Lucida Sans Unicode"},
        // 60.9375 and 536.71875 pixels from the explicit twips, 26 rescaled pixels at 60.
        {800, 600, true, {0, 0, 800, 61}, {0, 60, 800, 86}, {0, 537, 800, 600}, L"15LSU", L"5", 15, nullptr},
    };
    for (const LayoutCase& c : cases) {
        // Has to come before place, since start-up takes the resolution and the reading direction
        // from these parameters.
        writeParameters(c.width, c.arabic);
        Placed placed = place(c.width, c.height);
        if (!placed) continue;
        const std::string at = std::to_string(c.width) + " x " + std::to_string(c.height);
        const KitWindows found = kitWindowsIn(placed.panel);
        check(found.header && found.footer && found.heading, "the kit's three controls are in the panel at " + at);
        if (!found.header || !found.footer || !found.heading) {
            // The panel is taken down before the next case here too, so two panels never stand
            // side by side.
            remove(placed);
            continue;
        }
        const RECT header = rectIn(found.header, placed.panel), label = rectIn(found.heading, placed.panel),
                   footer = rectIn(found.footer, placed.panel);
        check(same(header, c.header), "at " + at + " the header bar lies at " + shown(header));
        check(same(label, c.label), "at " + at + " the heading lies at " + shown(label));
        check(same(footer, c.footer), "at " + at + " the footer key bar lies at " + shown(footer));

        IDispatch* heading = dispatchOf(found.heading);
        const std::wstring fontClass = property(heading, L"FontClass"), alignment = property(heading, L"Alignment");
        check(fontClass == c.fontClass && alignment == c.alignment,
              "the heading is taken for a language label: font class " + narrow(fontClass.c_str()) + ", alignment " +
                  narrow(alignment.c_str()));
        headingPicture(heading, c, label);
        if (heading) heading->Release();

        // The expected key texts belong to this resolution, for example the exit picture
        // F_Exit_1024.gif. The order counts: the keys are read as the show left them, then their
        // pictures are changed and put back, and the exit key comes last because it rewrites key
        // 11's function number.
        if (c.width == 1024) {
            IDispatch* bar = dispatchOf(found.footer);
            footerKeysAfterShow(bar);
            keyPicturesAsLargeAsShown(bar, found.footer);
            keyPicturesAsOnEveryScreen(bar, found.footer);
            badCallsToTheKit(bar);
            // The exit key test works through the window alone, so the dispatch reference is given
            // back before it.
            if (bar) bar->Release();
            exitKeyOnTheBar(found.footer);
        }
        remove(placed);
    }
    // From here on no panel is needed: these tests create the labels, the service and the views
    // directly.
    ownFontFallsBack();
    headingAsOnEveryScreen();
    kitFileTree();
    viewAdvise();
    const std::vector<std::wstring> all = record();
    std::size_t reports = 0;
    // Covers everything since the log was deleted. The malformed ErrMessage calls of
    // badCallsToTheKit fall under it too, so a refused call must leave no entry either.
    for (const auto& l : all) reports += l.rfind(L"ErrMessage", 0) == 0 || l == L"CloseMe";
    // An empty record fails as well, as it would mean that the kit wrote nothing and the count of
    // 0 proves nothing.
    check(!all.empty() && reports == 0, "with the kit nothing fails: its messenger gets no report");
    for (const auto& l : all)
        if (l.rfind(L"ErrMessage", 0) == 0) std::printf("    %s\n", narrow(l.c_str()).c_str());
    return summary();
}

// Runs start-up with the kit's parts not registered. Each statement that needs one has to fail on
// its own, report once and let the rest carry on, so the list of reports traces the path through
// start-up and show.
int absent(const std::wstring&) {
    // Only a messenger of the test's own, to see the reports: no kit, no services, no controls.
    resetHost();
    RegisteredHost host(Components{false, false, true});
    if (!containerReady()) return summary();
    Placed placed = place(1024, 768);
    if (!placed) return summary();
    check(placed.panel && GetParent(placed.panel) == placed.host && IsWindowVisible(placed.panel),
          "without the kit the control still comes up in its window");

    const std::wstring start = L"UserControl_Initialize ", show = L"UserControl_Show ";
    // Compared as a sequence, so the order is part of the expectation: ten entries from start-up
    // up to the INI file and thirteen from the show, 23 in all.
    std::vector<std::wstring> expected = {
        start + L"Sorvanel",         // the name announced
        start + L"Sorvanel",         // the machine number
        start + FooterProgId,        // the exit key's function number
        L"HoleAufloesung Sorvanel",  // the resolution
        L"HoleAufloesung Sorvanel",  // Arabic or not
        start + FooterProgId,        // placing the three controls
        start + HeaderProgId,
        start + LabelProgId,
        start + L"Sorvanel",         // the background parameter
        L"OpenIni Sorvanel",         // the INI file's name, which the host service resolves
    };
    // Ten function numbers, then the exit key's picture, visibility and function number.
    expected.insert(expected.end(), 13, show + FooterProgId);
    // Stays true when there are no reports at all; the comparison with the expected list catches
    // that case.
    bool all429 = true;
    for (const Report& r : hostLog().reports) all429 = all429 && r.number == 429;
    check(reportLines(hostLog().reports) == expected && all429,
          "start-up and show report 429 once for each statement that needs a missing component");
    for (const Report& r : hostLog().reports)
        std::printf("    report: %g %s %s\n", r.number, narrow(r.procedure.c_str()).c_str(),
                    narrow(r.source.c_str()).c_str());

    // Taken once start-up and show are over, so that a report made while the animation runs shows
    // as a longer list.
    const std::size_t reportsAfterShow = hostLog().reports.size();
    const Frame before = drawControl(placed.control, 1024, 768);
    // The timer works only while messages are pumped; the two frames on either side show what it
    // changed in that time.
    pumpMessages(450);
    const Frame after = drawControl(placed.control, 1024, 768);
    const int changed = differingPixels(before, after);
    // The threshold asks for whole figures, not a few odd pixels, and it also turns down the -1
    // that differingPixels gives for frames of unequal size.
    check(changed > 2000, "it animates: the cloth and bubbles appear (" + std::to_string(changed) + " pixels)");
    check(hostLog().reports.size() == reportsAfterShow, "the animation needs none of them and reports nothing");
    remove(placed);
    // Counted after the panel is removed, since it is the teardown that closes the messenger.
    check(hostLog().closeCalls == 1, "teardown closes the messenger once");
    return summary();
}

}  // namespace wine_test
