/*
 * Draws a coloured band with a caption on it. put_Caption stores the text and invalidates the bar,
 * and paint draws both afresh from the stored text.
 */
#include "win32/kit/stand_ins.h"

namespace sorvanel::kit {

STDMETHODIMP HeaderBar::get_Caption(BSTR* caption) {
    if (caption == nullptr) return E_POINTER;
    *caption = SysAllocString(caption_.c_str());
    return S_OK;
}

STDMETHODIMP HeaderBar::put_Caption(BSTR caption) {
    // A null BSTR stands for an empty string, and assigning a null pointer to the string is not
    // allowed.
    caption_ = caption ? caption : L"";
    invalidate();
    return S_OK;
}

void HeaderBar::paint(HDC dc, const RECT& r) {
    HBRUSH band = CreateSolidBrush(RGB(0x2b, 0x3a, 0x4a));
    FillRect(dc, &r, band);
    DeleteObject(band);
    const int height = r.bottom - r.top;
    // Everything scales with the height: a bar 60 pixels high gets text 24 high, starting 20 from
    // the left.
    HFONT font = CreateFontW(-(height * 2 / 5), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH,
                             L"Lucida Sans Unicode");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0xf0, 0xf0, 0xf0));
    RECT text = r;
    text.left += height / 3;
    DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
}

}  // namespace sorvanel::kit
