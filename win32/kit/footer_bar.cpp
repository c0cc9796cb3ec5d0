/*
 * Keeps the visibility, code and picture of numbered keys, paints the visible ones and turns mouse
 * messages into events. The put methods change an entry of keys_ and record it, and where the look
 * changes they invalidate the bar so that paint shows it. message finds the key under the mouse
 * with keyAt and hands it to press, which keeps it in held_ until letGo clears it and decides
 * whether there was a click. One key at most is held at a time.
 */
#include "win32/kit/stand_ins.h"

#include <oleauto.h>
#include <olectl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "automation/failure.h"
#include "hosts/footer_keys.h"
#include "hosts/picture_header.h"
#include "win32/com/picture_file.h"
#include "win32/com/text.h"

namespace sorvanel::kit {

namespace {

// DISPIDs of the bar's events, in the order its event interface lists them.
constexpr DISPID EventClick = 1;
constexpr DISPID EventDblClick = 2;
constexpr DISPID EventMouseDown = 3;
constexpr DISPID EventMouseUp = 5;
constexpr DISPID EventTasteClick = 9;
constexpr DISPID EventTasteDblClick = 10;
constexpr DISPID EventTasteMouseDown = 11;
constexpr DISPID EventTasteMouseUP = 12;

const wchar_t* const Bar = L"Fu\u00dfzeile";

// Keys count from 1, which leaves 0 free to mean no key in held_ and keyAt.
bool validKey(unsigned char index) { return index >= 1 && index <= FooterBar::KeyCount; }

RECT toRect(const PixelRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// Takes the length from the BSTR, so embedded nulls survive; a null BSTR reads as empty.
std::wstring text(BSTR b) { return b ? std::wstring(b, SysStringLen(b)) : std::wstring(); }

// A picture for a key of that bound. Only its header's claim decides whether the system's
// loader decodes it at all (keyPictureBound, loadPictureFile).
Ref<IPicture> loadPicture(const std::wstring& name, const PictureBound& bound) {
    std::wstring full;
    // An empty name or one that does not resolve gives an empty reference, as does a Failure from
    // the loader, so the property can be set to an empty name to remove the picture.
    if (name.empty() || FAILED(resolve(name, full))) return {};
    try {
        return win32::loadPictureFile(win32::narrow(full), bound);
    } catch (const Failure&) {
        return {};
    }
}

// Draws the picture into box, scaled down to fit it, keeping its proportions.
void drawPicture(HDC dc, IPicture* picture, const RECT& box) {
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    if (width <= 0 || height <= 0) return;
    // From hundredths of a millimetre to pixels at 96 to the inch: 2540 becomes 96.
    int cx = MulDiv(width, 96, 2540), cy = MulDiv(height, 96, 2540);
    const int room = box.right - box.left, high = box.bottom - box.top;
    if (cx > room || cy > high) {
        // The tighter side decides: a picture of 120 x 100 in a box of 60 x 40 has the ratios 0.5
        // and 0.4, becomes 48 x 40 and is centred with 6 pixels free on either side.
        const double scale = std::min(static_cast<double>(room) / cx, static_cast<double>(high) / cy);
        cx = static_cast<int>(cx * scale);
        cy = static_cast<int>(cy * scale);
    }
    const int x = box.left + (room - cx) / 2, y = box.top + (high - cy) / 2;
    // The picture's own vertical axis points upwards, so the source starts at its full height and
    // runs down by a negative one; otherwise it would appear upside down.
    picture->Render(dc, x, y, cx, cy, 0, height, width, -height, nullptr);
}

void drawNumber(HDC dc, int key, const RECT& box, int height, bool corner) {
    HFONT font = CreateFontW(-height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0x20, 0x20, 0x20));
    const std::wstring number = std::to_wstring(key);
    RECT r = box;
    InflateRect(&r, -3, -2);
    DrawTextW(dc, number.c_str(), static_cast<int>(number.size()), &r,
              (corner ? DT_LEFT | DT_TOP : DT_CENTER | DT_VCENTER) | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
}

}  // namespace

STDMETHODIMP FooterBar::get_TasteVisible(unsigned char index, VARIANT_BOOL* visible) {
    if (visible == nullptr) return E_POINTER;
    if (!validKey(index)) return DISP_E_BADINDEX;
    *visible = keys_[index].visible ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP FooterBar::put_TasteVisible(unsigned char index, VARIANT_BOOL visible) {
    if (!validKey(index)) return DISP_E_BADINDEX;
    // Any value but zero counts as visible, not just VARIANT_TRUE.
    keys_[index].visible = visible != VARIANT_FALSE;
    record(std::wstring(Bar) + L" TasteVisible(" + std::to_wstring(index) + L") = " +
           (keys_[index].visible ? L"True" : L"False"));
    invalidate();
    return S_OK;
}

STDMETHODIMP FooterBar::get_TasteCode(unsigned char index, short* code) {
    if (code == nullptr) return E_POINTER;
    if (!validKey(index)) return DISP_E_BADINDEX;
    *code = keys_[index].code;
    return S_OK;
}

STDMETHODIMP FooterBar::put_TasteCode(unsigned char index, short code) {
    if (!validKey(index)) return DISP_E_BADINDEX;
    keys_[index].code = code;
    // paint does not use the code, so no repaint is asked for.
    record(std::wstring(Bar) + L" TasteCode(" + std::to_wstring(index) + L") = " + std::to_wstring(code));
    return S_OK;
}

STDMETHODIMP FooterBar::get_TastePicture(unsigned char index, BSTR* name) {
    if (name == nullptr) return E_POINTER;
    if (!validKey(index)) return DISP_E_BADINDEX;
    const std::wstring& picture = keys_[index].picture;
    *name = SysAllocStringLen(picture.data(), static_cast<UINT>(picture.size()));
    return S_OK;
}

STDMETHODIMP FooterBar::put_TastePicture(unsigned char index, BSTR name) {
    if (!validKey(index)) return DISP_E_BADINDEX;
    Key& key = keys_[index];
    key.picture = text(name);
    // A picture that does not load leaves the key showing its number.
    const SIZE size = pixelSize();
    // The bound comes from the size of the bar at the time of this call. A failed load also
    // replaces the image shown before.
    key.image = loadPicture(key.picture, keyPictureBound(size.cx, size.cy, index));
    record(std::wstring(Bar) + L" TastePicture(" + std::to_wstring(index) + L") = " + key.picture);
    invalidate();
    return S_OK;
}

RECT FooterBar::keyRect(const RECT& bar, int key) {
    RECT r = toRect(footerKeyRect(bar.right - bar.left, bar.bottom - bar.top, key));
    // footerKeyRect is given only a width and a height, so its result is moved to where the bar
    // begins.
    OffsetRect(&r, bar.left, bar.top);
    return r;
}

int FooterBar::keyAt(POINT p) const {
    RECT client{};
    GetClientRect(window(), &client);
    // Visibility is asked for each time, so a change through put_TasteVisible counts from the next
    // mouse message on. The result is 0 when no key is hit.
    return footerKeyAt([this](int key) { return keys_[key].visible; }, client.right, client.bottom, p.x, p.y);
}

void FooterBar::paint(HDC dc, const RECT& r) {
    HBRUSH band = CreateSolidBrush(RGB(0x2b, 0x3a, 0x4a));
    FillRect(dc, &r, band);
    DeleteObject(band);
    HBRUSH face = CreateSolidBrush(RGB(0xc0, 0xc0, 0xc0));
    for (int k = 1; k <= KeyCount; ++k) {
        const Key& key = keys_[k];
        if (!key.visible) continue;
        RECT box = keyRect(r, k);
        FillRect(dc, &box, face);
        DrawEdge(dc, &box, held_ == k ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        const int height = box.bottom - box.top;
        if (key.image) {
            const RECT inside = toRect(footerKeyInside({box.left, box.top, box.right, box.bottom}));
            drawPicture(dc, key.image.get(), inside);
            // On a key 100 pixels high the number is 20 high in the corner beside a picture, and
            // 50 high in the middle without one; 8 is the least.
            drawNumber(dc, k, box, std::max(8, height / 5), true);
        } else {
            drawNumber(dc, k, box, std::max(8, height / 2), false);
        }
    }
    DeleteObject(face);
}

void FooterBar::fireKey(DISPID event, const wchar_t* name, int key) {
    record(std::wstring(Bar) + L" " + name + L"(" + std::to_wstring(key) + L")");
    short index = static_cast<short>(key);
    VARIANT argument;
    VariantInit(&argument);
    // The event passes its index by reference, so index has to live until fire returns. What a
    // handler writes into it is not read back.
    V_VT(&argument) = VT_BYREF | VT_I2;
    V_I2REF(&argument) = &index;
    fire(event, &argument, 1);
}

void FooterBar::fireMouse(DISPID event, POINT p) {
    // Button, Shift, X, Y in twips; Invoke takes them last to first.
    VARIANT arguments[4];
    for (VARIANT& a : arguments) VariantInit(&a);
    V_VT(&arguments[0]) = VT_R4;
    // A pixel is 15 twips at 96 to the inch, so a point at 20 is reported as 300.
    V_R4(&arguments[0]) = static_cast<float>(p.y * 15);
    V_VT(&arguments[1]) = VT_R4;
    V_R4(&arguments[1]) = static_cast<float>(p.x * 15);
    V_VT(&arguments[2]) = VT_I2;
    // Shift is reported as 0 whatever keys are down, and the button as 1, since message handles
    // the left one only.
    V_I2(&arguments[2]) = 0;
    V_VT(&arguments[3]) = VT_I2;
    V_I2(&arguments[3]) = 1;
    fire(event, arguments, 4);
}

void FooterBar::press(int key, POINT p, bool doubleClick) {
    // The state is settled before the first event, because a handler may call back into the bar.
    // The capture brings the button's release here even when the mouse has left the bar.
    held_ = key;
    SetCapture(window());
    invalidate();
    fireMouse(EventMouseDown, p);
    if (doubleClick) {
        fire(EventDblClick, nullptr, 0);
        fireKey(EventTasteDblClick, L"TasteDblClick", key);
    }
    fireKey(EventTasteMouseDown, L"TasteMouseDown", key);
}

void FooterBar::letGo(POINT p, bool click) {
    const int key = held_;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED to this window: message then
    // finds no held key and does not let it go a second time.
    held_ = 0;
    if (GetCapture() == window()) ReleaseCapture();
    invalidate();
    fireMouse(EventMouseUp, p);
    fireKey(EventTasteMouseUP, L"TasteMouseUP", key);
    // Pressing key 3 and letting go over key 4 fires the two mouse-up events but no click. A click
    // needs the same key under the mouse at both ends.
    if (click && keyAt(p) == key) {
        fireKey(EventTasteClick, L"TasteClick", key);
        fire(EventClick, nullptr, 0);
    }
}

bool FooterBar::message(UINT message, WPARAM, LPARAM l, LRESULT& result) {
    // The coordinates are signed: with the mouse captured, a point left of the bar may be -5,
    // which an unsigned reading would turn into 65531.
    const POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // While a key is held another press is swallowed, so held_ is not overwritten and the
            // key still gets its mouse-up events.
            if (held_ != 0) return true;
            const int key = keyAt(p);
            if (key != 0) press(key, p, message == WM_LBUTTONDBLCLK);
            result = 0;
            return true;
        }
        case WM_LBUTTONUP:
            // A release without a held key, as after a press beside the keys or a lost capture,
            // fires nothing.
            if (held_ != 0) letGo(p, true);
            result = 0;
            return true;
        case WM_CAPTURECHANGED:
            // Another window took the mouse: the key is let go without a click.
            if (held_ != 0) letGo(POINT{0, 0}, false);
            result = 0;
            return true;
        default: return false;
    }
}

}  // namespace sorvanel::kit
