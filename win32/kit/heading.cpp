/*
 * Draws a one-line text label on a grey ground and answers the COM properties that shape it.
 * Setting IndexString looks its text up in language tables from the kit's file tree and keeps the
 * result in text_, which Caption returns and painting draws. Each paint builds its font afresh
 * from the font class, the font object and the glyphs text_ needs, then places the text by its
 * measured width. LabelFont holds name, size and weight, and hands them over through heading().
 */
#include "win32/kit/stand_ins.h"

#include <olectl.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "hosts/heading.h"
#include "hosts/language_table.h"
#include "win32/com/text.h"

namespace sorvanel::kit {

namespace {

// A null BSTR stands for an empty string in COM. The length comes from the BSTR itself, so
// characters after an embedded null are kept.
std::wstring text(BSTR b) { return b ? std::wstring(b, SysStringLen(b)) : std::wstring(); }

// Faces that carry Arabic on Windows, then the one Debian's fontconfig gives Wine.
constexpr const wchar_t* FallbackFaces[] = {L"Tahoma", L"Arial", L"Segoe UI", L"Microsoft Sans Serif", L"DejaVu Sans"};

// How many characters of the text the font, as the system realizes it, has no glyph for.
std::size_t missingGlyphs(HDC probe, const LOGFONTW& wanted, const std::wstring& text) {
    // The system may realize another face when the named one is not installed, so the count
    // describes what would really be drawn.
    HFONT font = CreateFontIndirectW(&wanted);
    HGDIOBJ old = SelectObject(probe, font);
    std::vector<WORD> glyphs(text.size());
    const DWORD got = GetGlyphIndicesW(probe, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                                       GGI_MARK_NONEXISTING_GLYPHS);
    // The font must leave the DC before it is deleted, since GDI does not free an object that is
    // still selected.
    SelectObject(probe, old);
    DeleteObject(font);
    // A failed query counts each character as missing, so this face loses to one that can be
    // measured. Empty text gives 0 either way.
    if (got == GDI_ERROR) return text.size();
    // 0xFFFF is the index that GGI_MARK_NONEXISTING_GLYPHS stores for a character without a glyph.
    return static_cast<std::size_t>(std::count(glyphs.begin(), glyphs.end(), WORD{0xFFFF}));
}

// The copy is cut to 31 characters and a terminating null, the room lfFaceName has.
void setFace(LOGFONTW& font, const wchar_t* face) { lstrcpynW(font.lfFaceName, face, LF_FACESIZE); }

// The label's font of this height in device units, weight and face.
LOGFONTW labelLogFont(int height, bool bold, const std::wstring& face) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = ANTIALIASED_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH;
    setFace(font, face.c_str());
    return font;
}

// The wanted font in the first face that has glyphs for the whole text: the named face when
// it has them, so that Latin text keeps it; else the face that lacks the fewest.
LOGFONTW coveringFont(LOGFONTW wanted, const std::wstring& text) {
    HDC probe = CreateCompatibleDC(nullptr);
    // Without a DC nothing can be measured, so the wanted font is used unchecked.
    if (!probe) return wanted;
    LOGFONTW best = wanted;
    std::size_t fewest = missingGlyphs(probe, wanted, text);
    for (const wchar_t* face : FallbackFaces) {
        // A complete face ends the search; when the wanted face is complete, no fallback is
        // measured at all.
        if (fewest == 0) break;
        LOGFONTW other = wanted;
        setFace(other, face);
        const std::size_t missing = missingGlyphs(probe, other, text);
        // Only a strictly smaller count wins, so a tie keeps the earlier face. If the wanted face
        // lacks 5 glyphs, Tahoma 2 and Arial 2, Tahoma stays unless a later face lacks fewer than
        // 2.
        if (missing < fewest) {
            best = other;
            fewest = missing;
        }
    }
    DeleteDC(probe);
    return best;
}

// The text's width as the system draws it, shaped and joined: Wine's DrawText and text extents
// measure Arabic by its unjoined letters, so it is taken from how far drawing moves the pen.
int drawnWidth(HFONT font, const std::wstring& text, UINT options) {
    HDC probe = CreateCompatibleDC(nullptr);
    if (!probe) return 0;
    // With a null font the selection does nothing and the memory DC measures with its default
    // font.
    HGDIOBJ old = SelectObject(probe, font);
    // TA_UPDATECP makes ExtTextOutW start at the pen and move it past the text. The pen starts at
    // 0, so its final x is the width.
    SetTextAlign(probe, TA_LEFT | TA_TOP | TA_UPDATECP);
    MoveToEx(probe, 0, 0, nullptr);
    ExtTextOutW(probe, 0, 0, options, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    POINT pen{};
    GetCurrentPositionEx(probe, &pen);
    SelectObject(probe, old);
    DeleteDC(probe);
    return pen.x;
}

}  // namespace

STDMETHODIMP LabelFont::get_Name(BSTR* name) {
    if (name == nullptr) return E_POINTER;
    *name = SysAllocString(name_.c_str());
    return *name ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP LabelFont::put_Name(BSTR name) {
    name_ = text(name);
    return S_OK;
}

STDMETHODIMP LabelFont::get_Size(CY* size) {
    if (size == nullptr) return E_POINTER;
    *size = size_;
    return S_OK;
}

STDMETHODIMP LabelFont::put_Size(CY size) {
    // A size of zero or less is refused before size_ changes, so the previous size stays in force.
    if (size.int64 <= 0) return CTL_E_INVALIDPROPERTYVALUE;
    size_ = size;
    return S_OK;
}

STDMETHODIMP LabelFont::get_Bold(VARIANT_BOOL* bold) {
    if (bold == nullptr) return E_POINTER;
    *bold = bold_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP LabelFont::put_Bold(VARIANT_BOOL bold) {
    // Any nonzero value counts as true, not just VARIANT_TRUE, and get_Bold gives it back as
    // VARIANT_TRUE.
    bold_ = bold != VARIANT_FALSE;
    return S_OK;
}

HeadingFont LabelFont::heading() const {
    // A CY counts ten-thousandths, so an int64 of 82500 becomes 8.25 points.
    return {win32::narrow(name_), static_cast<double>(size_.int64) / 10000, bold_};
}

Heading::Heading()
    : StandIn(CLSID_VWSIndex), font_(Ref<LabelFont>::adopt(LabelFont::create())) {}

STDMETHODIMP Heading::get_Font(IDispatch** font) {
    if (font == nullptr) return E_POINTER;
    *font = nullptr;
    // After putref_Font with null there is no font, which is reported as success with a null
    // result.
    if (!font_) return S_OK;
    return font_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(font));
}

STDMETHODIMP Heading::putref_Font(IDispatch* font) {
    // Only a font of the label's own kind can take its place.
    Ref<_LabelFont> face;
    // A null font skips the query and leaves face empty, so font_ is cleared. A refused object
    // leaves the previous font in place.
    if (font && FAILED(font->QueryInterface(IID__LabelFont, face.putVoid()))) return E_INVALIDARG;
    font_ = Ref<LabelFont>(static_cast<LabelFont*>(face.get()));
    invalidate();
    return S_OK;
}

STDMETHODIMP Heading::get_FontClass(BSTR* fontClass) {
    if (fontClass == nullptr) return E_POINTER;
    *fontClass = SysAllocString(fontClass_.c_str());
    return S_OK;
}

STDMETHODIMP Heading::put_FontClass(BSTR fontClass) {
    fontClass_ = text(fontClass);
    invalidate();
    return S_OK;
}

STDMETHODIMP Heading::get_Alignment(short* alignment) {
    if (alignment == nullptr) return E_POINTER;
    *alignment = alignment_;
    return S_OK;
}

STDMETHODIMP Heading::put_Alignment(short alignment) {
    // Only 0 to 5 are accepted; -1 or 6 raises the error and keeps the old alignment.
    if (alignment < 0 || alignment > 5) return raise(380, L"Invalid property value", L"VWSIndex");
    alignment_ = alignment;
    invalidate();
    return S_OK;
}

STDMETHODIMP Heading::get_IndexString(BSTR* indexString) {
    if (indexString == nullptr) return E_POINTER;
    *indexString = SysAllocString(indexString_.c_str());
    return S_OK;
}

STDMETHODIMP Heading::put_IndexString(BSTR indexString) {
    indexString_ = text(indexString);
    // The text is looked up here and kept, not at painting. A later change to the language
    // parameter or a table shows only once IndexString is set again.
    text_ = lookUp(indexString_);
    invalidate();
    return S_OK;
}

STDMETHODIMP Heading::get_Caption(BSTR* caption) {
    if (caption == nullptr) return E_POINTER;
    *caption = SysAllocString(text_.c_str());
    return S_OK;
}

std::wstring Heading::lookUp(const std::wstring& index) const {
    // The reader resolves a table's name inside the file tree. A name that does not resolve and a
    // file that cannot be opened both give nothing, so the lookup sees one kind of absence.
    const TableReader read = [](const std::string& tableName) -> std::optional<std::string> {
        std::wstring file;
        if (FAILED(resolve(win32::widen(tableName), file))) return std::nullopt;
        TableBytes bytes;
        if (!readPieces(file, [&](std::string_view piece) { bytes.append(piece); })) return std::nullopt;
        return bytes.take();
    };
    // A missing parameter is passed on as nothing, while a line "language=" is passed on as an
    // empty string.
    const std::optional<std::wstring> chosen = parameter(L"language");
    const std::string language = hostLanguage(chosen ? std::optional(win32::narrow(*chosen)) : std::nullopt,
                                              parameterIsTrue(L"Ch-1.param_client<.arabisch>"));
    return win32::widen(languageText(win32::narrow(index), language, read));
}

HFONT Heading::createFont(HDC dc) const {
    // The font object is read at each call, so changes made to it after putref_Font take effect at
    // the next paint.
    const HeadingFont font = headingFont(win32::narrow(fontClass_), font_ ? font_->heading() : HeadingFont{});
    // Neither a font class nor a font of its own: the device's font.
    if (font.points <= 0) return nullptr;
    // A device that reports no vertical resolution is taken to have 96 dots per inch.
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY) > 0 ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    // A point is 1/72 inch: 8.25 points at 96 dpi give 8.25 * 96 / 72 = 11 pixels. The minus sign
    // makes GDI match the character height instead of the cell height, which includes internal
    // leading.
    const LOGFONTW wanted =
        labelLogFont(-static_cast<int>(std::lround(font.points * dpi / 72)), font.bold, win32::widen(font.family));
    // The face depends on text_, so a font made for one text may not suit the next.
    const LOGFONTW chosen = coveringFont(wanted, text_);
    return CreateFontIndirectW(&chosen);
}

void Heading::paint(HDC dc, const RECT& r) {
    HBRUSH back = CreateSolidBrush(RGB(0xc0, 0xc0, 0xc0));
    FillRect(dc, &r, back);
    DeleteObject(back);
    HFONT font = createFont(dc);
    // When createFont gives null, the DC keeps the font it came with and nothing is restored
    // below.
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT box = r;
    // The margin narrows the text box on the left and right only; the ground above has already
    // filled the full rectangle.
    InflateRect(&box, -HeadingMargin, 0);
    drawText(dc, font, box);
    // The old font goes back first, because the label's font can be deleted only when no DC holds
    // it.
    if (old) SelectObject(dc, old);
    if (font) DeleteObject(font);
}

void Heading::drawText(HDC dc, HFONT font, const RECT& box) const {
    const HeadingLayout layout = headingLayout(alignment_);
    const UINT options = ETO_CLIPPED | (layout.rightToLeft ? ETO_RTLREADING : 0);
    // Clipping is left out for measuring, as drawnWidth passes no rectangle to clip to. The
    // reading order stays, so the measured text is laid out like the drawn one.
    const int width = drawnWidth(font, text_, options & ~ETO_CLIPPED);
    // In a box from 4 to 204, a text 60 wide starts at 4, at 144 or at 74 for left, right and
    // centre. One wider than the box can start left of it, and ETO_CLIPPED cuts off what sticks
    // out.
    const int x = layout.align == HeadingAlign::Left    ? box.left
                  : layout.align == HeadingAlign::Right ? box.right - width
                                                        : (box.left + box.right - width) / 2;
    TEXTMETRICW metrics{};
    // The height is that of the font selected in dc, so paint must select it before calling here.
    GetTextMetricsW(dc, &metrics);
    // The line is centred vertically: in a box from 0 to 30, a height of 16 puts its top at 7.
    ExtTextOutW(dc, x, (box.top + box.bottom - metrics.tmHeight) / 2, options, &box, text_.c_str(),
                static_cast<UINT>(text_.size()), nullptr);
}

}  // namespace sorvanel::kit
