// The control in Wine's ATL container, as a host application places it: start-up,
// the show event, the timer-driven animation, the resize rule and the drawn frame.

#include <windows.h>
#include <objbase.h>
#include <ocidl.h>

#include <string>
#include <vector>

#include "win32/tests/client/check.h"
#include "win32/tests/client/container.h"
#include "win32/com/guids.h"
#include "win32/tests/client/frame.h"
#include "win32/tests/client/test_host.h"
#include "win32/tests/client/tests.h"

namespace wine_test {

using namespace sorvanel::win32;

namespace {

// The frame rows and columns of the start-up bevel at 1024 x 768: Y1 = 2235 x 0.75 and
// Y2 = 10271 twips, X2 = 15360 twips, at 15 twips per pixel, rounded to the nearest pixel.
void checkBevel(const Frame& f) {
    check(f.drawn, "the control draws into a DIB through IViewObject::Draw");
    if (!f.drawn) return;
    struct Row {
        int y, x0, x1;
        std::uint32_t colour;
        const char* what;
    } rows[] = {
        {111, 0, 1023, BackColour, "row 111 above the frame is back colour"},
        {112, 0, 1023, White, "row 112 is white across the panel"},
        {113, 0, 1022, White, "row 113 is white up to the right-hand grey"},
        {684, 2, 1021, Grey, "row 684 is grey"},
        {685, 1, 1023, Grey, "row 685 is grey right of the outer white column"},
        {686, 0, 1023, BackColour, "row 686 below the frame is back colour"},
    };
    for (const Row& r : rows) check(rowIs(f, r.y, r.x0, r.x1, r.colour), r.what);
    struct Column {
        int x, y0, y1;
        std::uint32_t colour;
        const char* what;
    } columns[] = {
        {0, 112, 685, White, "column 0 is white from the top band to the bottom"},
        {1, 112, 684, White, "column 1 is white down to the bottom band"},
        {1022, 114, 685, Grey, "column 1022 is grey below the top band"},
        {1023, 113, 685, Grey, "column 1023 is grey from the second row down"},
    };
    for (const Column& c : columns) check(columnIs(f, c.x, c.y0, c.y1, c.colour), c.what);
    bool inside = true;
    for (int y = 114; y <= 683 && inside; ++y) inside = rowIs(f, y, 2, 1021, BackColour);
    check(inside, "inside the frame the panel is back colour until the first tick");
}

// A frame of what draw puts into a 32-bit memory bitmap of the given size; draw says
// whether it drew.
template <class Draw> Frame captured(int width, int height, Draw&& draw) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    frame.drawn = draw(dc);
    GdiFlush();
    const auto* p = static_cast<const std::uint32_t*>(bits);
    frame.pixels.assign(p, p + static_cast<std::size_t>(width) * height);
    for (auto& px : frame.pixels) px &= 0x00FFFFFFu;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return frame;
}

Frame printWindow(HWND window, int width, int height) {
    return captured(width, height, [&](HDC dc) {
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        return true;
    });
}

// What the window shows on the screen now, read back through its DC.
Frame screenOf(HWND window, int width, int height) {
    return captured(width, height, [&](HDC dc) {
        HDC screen = GetDC(window);
        const bool copied = BitBlt(dc, 0, 0, width, height, screen, 0, 0, SRCCOPY) != FALSE;
        ReleaseDC(window, screen);
        return copied;
    });
}

// The host draws a frame of its own with Rahmen once start-up is over: persistent
// drawing is off, so the strokes go to the screen and not into the background.
void hostDrawsAFrame(IUnknown* control, HWND panel) {
    IDispatch* dispatch = nullptr;
    control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    if (!dispatch || !panel) return;
    // Rows 10 to 30, columns 150 to 300: above every place the cloth can reach.
    VARIANT x1, y1, x2;
    VariantInit(&x1); V_VT(&x1) = VT_I4; V_I4(&x1) = 150 * 15;
    VariantInit(&y1); V_VT(&y1) = VT_R4; V_R4(&y1) = 10 * 15;
    VariantInit(&x2); V_VT(&x2) = VT_R8; V_R8(&x2) = 300 * 15;
    short y2 = 30 * 15;
    VARIANT args[4];
    V_VT(&args[0]) = VT_BYREF | VT_I2; V_I2REF(&args[0]) = &y2;
    V_VT(&args[1]) = VT_BYREF | VT_VARIANT; V_VARIANTREF(&args[1]) = &x2;
    V_VT(&args[2]) = VT_BYREF | VT_VARIANT; V_VARIANTREF(&args[2]) = &y1;
    V_VT(&args[3]) = VT_BYREF | VT_VARIANT; V_VARIANTREF(&args[3]) = &x1;
    DISPPARAMS params{args, nullptr, 4, 0};
    LPOLESTR name[] = {const_cast<LPOLESTR>(L"Rahmen")};
    DISPID id = DISPID_UNKNOWN;
    dispatch->GetIDsOfNames(IID_NULL, name, 1, LOCALE_USER_DEFAULT, &id);
    const HRESULT hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    check(SUCCEEDED(hr), "the host calls Rahmen by name on the running panel");
    const Frame shown = screenOf(panel, 1024, 768);
    check(shown.drawn && rowIs(shown, 10, 150, 299, White) && rowIs(shown, 30, 152, 297, Grey),
          "its strokes are on the screen");
    const Frame background = drawControl(control, 1024, 768);
    check(rowIs(background, 10, 150, 299, BackColour), "and not in the persistent background");
    pumpMessages(300);
    const Frame later = screenOf(panel, 1024, 768);
    check(rowIs(later, 10, 150, 299, White), "the animation's repaints leave them where no element passes");
    dispatch->Release();
}

SIZE clientSize(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

int hosted(const std::wstring&) {
    standardHost();
    RegisteredHost host;

    if (!containerReady()) return summary();
    Placed placed = place(1024, 768);
    HWND window = placed.host;
    IUnknown* control = placed.control;
    if (!control) return summary();

    HWND panel = placed.panel;
    check(panel && GetParent(panel) == window && IsWindowVisible(panel), "the control is active in its own window");
    const SIZE size = panel ? clientSize(panel) : SIZE{0, 0};
    check(size.cx == 1024 && size.cy == 768, "start-up sizes the panel to the whole 1024 x 768 screen: " +
                                                 std::to_string(size.cx) + " x " + std::to_string(size.cy));

    const auto& calls = hostLog().calls;
    check(calls.size() >= 5 && calls[0] == L"SetParameter Ch-1.intern<.ocxname> = Sorvanel" &&
              calls[4] == L"GetParameter Ch-1.param_client<.hintergrundgrafik>",
          "start-up ran: the name was announced and the parameters read");
    check(!callsStartingWith(L"ResolveFileName Sorvanel\\Sorvanel.ini").empty(),
          "showing the panel looks for its INI file");
    // The host's own controls are not registered here: each statement that needs one reports it once.
    std::vector<std::wstring> expected = {
        L"UserControl_Initialize " + FooterProgId,  // the exit key's function number
        L"UserControl_Initialize " + FooterProgId,  // placing the three controls
        L"UserControl_Initialize " + HeaderProgId,
        L"UserControl_Initialize " + LabelProgId,
    };
    // Ten function numbers, then the exit key's picture, visibility and function number.
    expected.insert(expected.end(), 13, L"UserControl_Show " + FooterProgId);
    check(reportLines(hostLog().reports) == expected && otherReports().empty(),
          "start-up and show report each statement that needs an absent control of the host's once");
    const std::size_t reportsAfterShow = hostLog().reports.size();

    const Frame startUp = drawControl(control, 1024, 768);
    checkBevel(startUp);
    if (panel) {
        const Frame painted = printWindow(panel, 1024, 768);
        check(differingPixels(startUp, painted) == 0, "the window paints what IViewObject::Draw draws");
    }

    pumpMessages(450);
    const Frame running = drawControl(control, 1024, 768);
    const int shown = differingPixels(startUp, running);
    check(shown > 2000, "the animation timer ticks: the cloth and bubbles appear (" + std::to_string(shown) + " pixels)");
    pumpMessages(350);
    const Frame later = drawControl(control, 1024, 768);
    const int moved = differingPixels(running, later);
    check(moved > 0, "the cloth goes on moving (" + std::to_string(moved) + " pixels)");
    if (panel) {
        // Each paint puts together only what the ticks changed: what it leaves is the whole picture.
        const int stale = differingPixels(screenOf(panel, 1024, 768), drawControl(control, 1024, 768));
        check(stale == 0, "the window shows what IViewObject::Draw draws after the ticks' paints (" +
                              std::to_string(stale) + " pixels differ)");
    }
    check(rowIs(later, 111, 0, 1023, BackColour) || rowIs(later, 686, 0, 1023, BackColour),
          "the background stays as start-up painted it");

    // The container tries another size; the panel keeps the scaled design size.
    SetWindowPos(window, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    pumpMessages(50);
    const SIZE after = panel ? clientSize(panel) : SIZE{0, 0};
    IOleObject* object = nullptr;
    SIZEL extent{};
    if (SUCCEEDED(control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) {
        object->GetExtent(DVASPECT_CONTENT, &extent);
        object->Release();
    }
    check(after.cx == 1024 && after.cy == 768 && extent.cx == 27093 && extent.cy == 20320,
          "a resize by the container ends at 1024 x 768 again: " + std::to_string(after.cx) + " x " +
              std::to_string(after.cy));
    hostDrawsAFrame(control, panel);
    check(hostLog().reports.size() == reportsAfterShow, "running reports nothing");

    remove(placed);
    pumpMessages(100);
    check(panel == nullptr || !IsWindow(panel), "the control's window goes with its container");
    check(hostLog().closeCalls == 1, "teardown closes the messenger once");
    return summary();
}

}  // namespace wine_test
