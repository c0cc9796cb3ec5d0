#pragma once

#include <array>
#include <string>

#include "hosts/footer_keys.h"
#include "hosts/heading.h"
#include "win32/kit/stand_in.h"
#include "kit_h.h"

// The kit's stand-ins for the host's own controls.
namespace sorvanel::kit {

// PlevoHeader.Header: a dark band with the host's title.
class HeaderBar final : public StandIn<HeaderBar, _Header> {
public:
    static constexpr const wchar_t* WindowClass = L"SorvanelKitHeader";
    HeaderBar() : StandIn(CLSID_Header) {}

    STDMETHODIMP get_Caption(BSTR* caption) override;
    STDMETHODIMP put_Caption(BSTR caption) override;

    void paint(HDC dc, const RECT& r);
    bool message(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

private:
    std::wstring caption_ = L"Sorvanel";
};

// PlevoFußzeile.Fußzeile: eleven keys across the bar, key 1 at the left, placed as every
// stand-in places them (hosts/footer_keys.h). A visible
// key shows its picture (a name in the kit's file tree) and its number; pressing it with
// the left mouse button raises TasteMouseDown with its number, letting go raises
// TasteMouseUP, then TasteClick and Click when the button was let go over the key. A
// test or a container presses a key by sending WM_LBUTTONDOWN and WM_LBUTTONUP to the
// bar's window (class SorvanelKitFooter) at the key's middle.
class FooterBar final : public StandIn<FooterBar, _Fusszeile> {
public:
    static constexpr const wchar_t* WindowClass = L"SorvanelKitFooter";
    static constexpr int KeyCount = FooterKeyCount;
    FooterBar() : StandIn(CLSID_Fusszeile, DIID___Fusszeile) {}

    STDMETHODIMP get_TasteVisible(unsigned char index, VARIANT_BOOL* visible) override;
    STDMETHODIMP put_TasteVisible(unsigned char index, VARIANT_BOOL visible) override;
    STDMETHODIMP get_TasteCode(unsigned char index, short* code) override;
    STDMETHODIMP put_TasteCode(unsigned char index, short code) override;
    STDMETHODIMP get_TastePicture(unsigned char index, BSTR* name) override;
    STDMETHODIMP put_TastePicture(unsigned char index, BSTR name) override;

    void paint(HDC dc, const RECT& r);
    bool message(UINT message, WPARAM w, LPARAM l, LRESULT& result);

private:
    struct Key {
        bool visible = false;
        short code = 0;
        std::wstring picture;
        Ref<IPicture> image;
    };

    static RECT keyRect(const RECT& bar, int key);
    int keyAt(POINT p) const;
    void press(int key, POINT p, bool doubleClick);
    void letGo(POINT p, bool click);
    void fireKey(DISPID event, const wchar_t* name, int key);
    void fireMouse(DISPID event, POINT p);

    std::array<Key, KeyCount + 1> keys_;
    int held_ = 0;
};

// ZEZLanguageLib.ZEZIndex, class VWSIndex: shows the text its index string "@Module.N"
// names, entry N of Language\Module.lang in the kit's file tree, in the section of the
// host's language (the kit's parameter language where its parameters give one, else ar when
// the host runs in Arabic, en otherwise), in the font its font class names ("19LSU": Lucida
// Sans Unicode, 19 points) or else in its Font, its face replaced by one that has the text's
// glyphs when it lacks some (Arabic in Lucida Sans Unicode); its text stands where every
// stand-in puts it (hosts/heading.h): alignments 0, 1, 2 are left, right and centre, 3, 4, 5
// the same read from right to left.
// The language label's font: name, size in points and weight, kept as they are set.
class LabelFont final : public LateBound<LabelFont, _LabelFont> {
public:
    STDMETHODIMP get_Name(BSTR* name) override;
    STDMETHODIMP put_Name(BSTR name) override;
    STDMETHODIMP get_Size(CY* size) override;
    STDMETHODIMP put_Size(CY size) override;
    STDMETHODIMP get_Bold(VARIANT_BOOL* bold) override;
    STDMETHODIMP put_Bold(VARIANT_BOOL bold) override;

    // This name, size and weight as the heading's own font.
    HeadingFont heading() const;

private:
    std::wstring name_ = L"Arial";
    CY size_ = [] { CY ten; ten.int64 = 100000; return ten; }();  // 10 points, in ten-thousandths
    bool bold_ = false;
};

class Heading final : public StandIn<Heading, _VWSIndex> {
public:
    static constexpr const wchar_t* WindowClass = L"SorvanelKitHeading";
    Heading();

    STDMETHODIMP get_Font(IDispatch** font) override;
    STDMETHODIMP putref_Font(IDispatch* font) override;
    STDMETHODIMP get_FontClass(BSTR* fontClass) override;
    STDMETHODIMP put_FontClass(BSTR fontClass) override;
    STDMETHODIMP get_Alignment(short* alignment) override;
    STDMETHODIMP put_Alignment(short alignment) override;
    STDMETHODIMP get_IndexString(BSTR* indexString) override;
    STDMETHODIMP put_IndexString(BSTR indexString) override;
    STDMETHODIMP get_Caption(BSTR* caption) override;

    void paint(HDC dc, const RECT& r);
    bool message(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

private:
    std::wstring lookUp(const std::wstring& indexString) const;
    HFONT createFont(HDC dc) const;
    void drawText(HDC dc, HFONT font, const RECT& box) const;

    Ref<LabelFont> font_;
    std::wstring fontClass_;
    short alignment_ = 0;
    std::wstring indexString_;
    std::wstring text_;
};

}  // namespace sorvanel::kit
