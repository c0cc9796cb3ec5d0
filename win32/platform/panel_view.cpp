/*
 * Shows the panel in a window: keeps its background in one bitmap, puts each picture together in a
 * second, and passes timer ticks to PanelEvents. Changes reported by the scene gather in a damage
 * region until repaintChanged hands it to the window; WM_PAINT then composes the invalid part from
 * background and elements and copies it out. Construction makes the bitmaps, then the window, then
 * the outside controls that need it as parent, and close takes the controls down before the
 * window. A null window_ means there is no window, and the methods that use it test for that.
 */
#include "win32/platform/panel_view.h"

#include <algorithm>
#include <cmath>

#include "automation/failure.h"
#include "platform/pixels.h"
#include "win32/com/module_state.h"
#include "win32/com/text.h"
#include "win32/platform/artwork.h"
#include "win32/platform/memory_canvas.h"
#include "win32/platform/win32_platform.h"

namespace sorvanel::win32 {

namespace {

constexpr const wchar_t* WindowClass = L"SorvanelPanel";
constexpr UINT_PTR AnimationTimerId = 1;
constexpr UINT_PTR CountdownTimerId = 2;
// A change made outside a call into the panel asks for its repaint from the window's own queue.
constexpr UINT RefreshMessage = WM_APP + 1;

// WM_TIMER turns these ids back into names, so both places must agree. Every name other than
// TimerLappen shares the countdown's id.
UINT_PTR timerIdOf(ElementName name) {
    return name == ElementName::TimerLappen ? AnimationTimerId : CountdownTimerId;
}

bool classRegistered = false;

// The host's classes the outside controls are made of.
const wchar_t* progIdOf(ElementName name) {
    switch (name) {
        case ElementName::Header: return L"PlevoHeader.Header";
        case ElementName::Fußzeile: return L"PlevoFu\u00dfzeile.Fu\u00dfzeile";
        case ElementName::Überschrift: return L"ZEZLanguageLib.ZEZIndex";
        default: return L"";
    }
}

void registerWindowClass() {
    if (classRegistered) return;
    WNDCLASSW wc{};
    // Each window gets the view's procedure once it knows its view.
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = ModuleState::instance();
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = WindowClass;
    classRegistered = RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

void unregisterWindowClass() {
    if (classRegistered) UnregisterClassW(WindowClass, ModuleState::instance());
    // Cleared so that the next panel registers the class again.
    classRegistered = false;
}

// scene_ receives this view while the bitmaps and regions, declared after it, do not exist yet, so
// its constructor must not call back into the screen. The twips factors are declared before it and
// are ready.
PanelView::PanelView(PanelEvents& events)
    : events_(events), twipsPerPixelX_(screenTwipsPerPixel(true)), twipsPerPixelY_(screenTwipsPerPixel(false)),
      scene_(*this, twipsPerPixelX_, twipsPerPixelY_, this) {
    growBitmaps(pixelSize());
    createWindow();
    createOutsideControls();
}

// The owner may have called close already; a second run finds null handles and an empty list of
// controls. The regions go last, so that the scene can still report damage while it is being
// stopped.
PanelView::~PanelView() {
    close();
    DeleteObject(damage_);
    DeleteObject(piece_);
}

// A control that could not be created is found here as well, and require then throws the failure
// of its creation rather than ObjectNotSet.
Dispatch& PanelView::element(ElementModel& model) {
    for (auto& control : outside_)
        if (control->settings().id == model.id()) return control->require();
    // Not created yet: the host's controls come right after the window.
    throw failure(err::ObjectNotSet);
}

SIZE PanelView::pixelSize() const {
    const PixelSize size = scene_.size();
    return {size.width, size.height};
}

// A width of 14400 twips, ten inches, gives 25400.
SIZEL PanelView::himetricSize() const {
    // 1440 twips make an inch, 2540 HIMETRIC units too.
    return {static_cast<LONG>(std::lround(surface().currentWidth() * 2540.0 / 1440.0)),
            static_cast<LONG>(std::lround(surface().currentHeight() * 2540.0 / 1440.0))};
}

void PanelView::growBitmaps(SIZE wanted) {
    const auto colour = static_cast<COLORREF>(surface().backColor());
    // If only the frame fails, the background stays enlarged, which does no harm: the next attempt
    // finds it large enough and grows just the frame.
    if (!background_.grow(wanted, colour) || !frame_.grow(wanted, colour)) throw failure(err::OutOfMemory);
}

void PanelView::repaintBackground() {
    HDC dc = background_.dc();
    // The whole canvas is filled, not just the panel's present size, because the canvas may be
    // larger and the panel can grow into that part later.
    fill(dc, background_.size(), static_cast<COLORREF>(surface().backColor()));
    // Without a picture, or with one of another type, the plain colour remains. The strokes come
    // last, so they lie over the picture.
    if (auto* picture = dynamic_cast<const Win32Picture*>(surface().picture().get())) picture->draw(dc, 0, 0);
    for (const PixelStroke& stroke : scene_.persistentStrokes()) drawStroke(dc, stroke);
}

void PanelView::drawStroke(HDC dc, const PixelStroke& s) {
    const int x1 = s.x1, y1 = s.y1, x2 = s.x2, y2 = s.y2;
    HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(s.color));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    if (s.kind == Stroke::Kind::Line) {
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
        // Both end points belong to the line.
        SetPixel(dc, x2, y2, static_cast<COLORREF>(s.color));
    } else {
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        // Rectangle leaves out its right and bottom edges, hence the + 1: corners at 10 and 20
        // pass 21, and column 20 is drawn. min and max allow the corners to come in either order.
        Rectangle(dc, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1);
        SelectObject(dc, oldBrush);
    }
    // The pen must be out of the DC before it is deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void PanelView::drawElements(HDC dc, const RECT& area) const {
    for (const DrawnElement& d : scene_.drawn()) {
        if (!d.visible()) continue;
        const RECT r{d.rect().left, d.rect().top, d.rect().right, d.rect().bottom};
        // Each drawing stays inside its rectangle: one wholly outside the area cannot show.
        if (RECT shown{}; !IntersectRect(&shown, &r, &area)) continue;
        if (!d.isLabel()) {
            drawArtwork(dc, d.picture(), r);
            continue;
        }
        const FontChoice wanted = d.font();
        // The negative height asks for the height of the characters; a positive one would mean the
        // whole cell with its internal leading.
        HFONT font = CreateFontW(-wanted.pixels, 0, 0, 0, wanted.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                 DEFAULT_PITCH, widen(wanted.family).c_str());
        HGDIOBJ oldFont = SelectObject(dc, font);
        if (d.transparent()) {
            SetBkMode(dc, TRANSPARENT);
        } else {
            SetBkMode(dc, OPAQUE);
            SetBkColor(dc, static_cast<COLORREF>(d.backColor()));
        }
        SetTextColor(dc, static_cast<COLORREF>(d.foreColor()));
        const UINT align = d.align() == TextAlign::Right ? DT_RIGHT : d.align() == TextAlign::Centre ? DT_CENTER : DT_LEFT;
        RECT box = r;
        const std::wstring caption = widen(d.text());
        // DrawTextW clips to the box, which keeps a long caption inside its label's rectangle.
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &box, align | DT_WORDBREAK);
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
}

void PanelView::compose(const RECT& area, bool withOutsideControls) {
    HDC frame = frame_.dc();
    // The background goes in first and wipes out what an earlier compose left in this area. The
    // area must lie within the panel, as both callers see to.
    BitBlt(frame, area.left, area.top, area.right - area.left, area.bottom - area.top, background_.dc(), area.left,
           area.top, SRCCOPY);
    // Drawn from the DC's first state each time, and nothing outside the area changes.
    const int saved = SaveDC(frame);
    IntersectClipRect(frame, area.left, area.top, area.right, area.bottom);
    drawElements(frame, area);
    if (withOutsideControls)
        for (const auto& control : outside_) control->draw(frame);
    // Brings back the clipping, and also the text colours and background mode that drawElements
    // changed.
    RestoreDC(frame, saved);
}

// Puts the whole panel together, whatever is invalid. Strokes that wait in transient_ are not part
// of this picture.
void PanelView::render(HDC dc, const RECT& bounds, bool withOutsideControls) {
    const SIZE size = pixelSize();
    compose(RECT{0, 0, size.cx, size.cy}, withOutsideControls);
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // At equal size the pixels are copied one to one; only another size goes through the slower
    // stretching, where HALFTONE averages pixels instead of dropping them.
    if (width == size.cx && height == size.cy) {
        BitBlt(dc, bounds.left, bounds.top, width, height, frame_.dc(), 0, 0, SRCCOPY);
    } else {
        SetStretchBltMode(dc, HALFTONE);
        StretchBlt(dc, bounds.left, bounds.top, width, height, frame_.dc(), 0, 0, size.cx, size.cy, SRCCOPY);
    }
}

// The DC from BeginPaint is clipped to the invalid region, so strokes drawn again at the end touch
// only pixels that were just repainted.
void PanelView::paint(HDC dc, const RECT& invalid) {
    const SIZE size = pixelSize();
    const RECT panel{0, 0, size.cx, size.cy};
    RECT area{};
    // Cuts the request down to the panel: with a panel 400 wide, an invalid strip from 350 to 500
    // is composed from 350 to 400. Nothing is composed when they do not meet.
    if (IntersectRect(&area, &invalid, &panel)) {
        compose(area);
        BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, frame_.dc(), area.left,
               area.top, SRCCOPY);
    }
    // Drawing made while persistent drawing was off lies over what is there until that place
    // is repainted.
    for (const PixelStroke& s : transient_) drawStroke(dc, s);
    transient_.clear();
}

void PanelView::invalidate(const PixelRect& r) {
    if (r.width() <= 0 || r.height() <= 0) return;
    // damaged_, not the region, says whether damage is waiting. The region still holds the last
    // repaint's shape, so the first rectangle replaces it and later ones are added.
    if (!damaged_) {
        SetRectRgn(damage_, r.left, r.top, r.right, r.bottom);
        damaged_ = true;
        return;
    }
    // piece_ is a scratch region kept for reuse, which saves creating and deleting one for each
    // rectangle.
    SetRectRgn(piece_, r.left, r.top, r.right, r.bottom);
    CombineRgn(damage_, damage_, piece_, RGN_OR);
}

void PanelView::repaintChanged() {
    if (!damaged_) return;
    // Cleared even without a window: the damage is then dropped, as there is nothing on the screen
    // to correct.
    damaged_ = false;
    // FALSE asks for no erasing, because the paint covers the invalid part of the panel itself.
    if (window_) InvalidateRgn(window_, damage_, FALSE);
}

void PanelView::refreshWanted() {
    // Posting returns at once, so the caller finishes its change before the scene is refreshed,
    // and the repaint follows in the message handler.
    if (window_) PostMessageW(window_, RefreshMessage, 0, 0);
}

void PanelView::resized(PixelSize) {
    const SIZE size = pixelSize();
    // The bitmaps grow before the window does, so a paint of the larger window finds them large
    // enough. If they cannot, the exception leaves the window at its old size and the owner is not
    // told.
    growBitmaps(size);
    if (window_) SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    events_.panelResized();
}

void PanelView::stroked(const PixelStroke& stroke, bool persistent) {
    // Goes only into the background. The screen shows it when a later paint composes that place.
    if (persistent) {
        drawStroke(background_.dc(), stroke);
        return;
    }
    // On the screen at once, and once more over the repaint its own damage asks for.
    transient_.push_back(stroke);
    // Without a window the stroke waits in transient_ for the first paint.
    if (!window_) return;
    HDC dc = GetDC(window_);
    drawStroke(dc, stroke);
    ReleaseDC(window_, dc);
}

void PanelView::startTimer(ElementName timer, std::int32_t interval) {
    // SetTimer with an id already in use replaces that timer, so a second start just changes the
    // interval. told is called with or without a window.
    if (window_) SetTimer(window_, timerIdOf(timer), static_cast<UINT>(interval), nullptr);
    if (told) told(timer, interval);
}

void PanelView::stopTimer(ElementName timer) {
    if (window_) KillTimer(window_, timerIdOf(timer));
    if (told) told(timer, 0);
}

void PanelView::createWindow() {
    registerWindowClass();
    // Never shown: the panel's window waits here until a container places it.
    parking_ = CreateWindowExW(WS_EX_TOOLWINDOW, WindowClass, L"Sorvanel parking", WS_POPUP, 0, 0, 0, 0, nullptr,
                               nullptr, ModuleState::instance(), nullptr);
    const SIZE size = pixelSize();
    window_ = CreateWindowExW(0, WindowClass, L"Sorvanel", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                              size.cx, size.cy, parking_, nullptr, ModuleState::instance(), nullptr);
    // parking_ stays for close to destroy, and the methods that need the window do nothing.
    if (!window_) return;
    // The view is stored before the procedure is changed, since windowProc looks it up there.
    // Messages sent during the creation went to DefWindowProcW.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PanelView::windowProc));
}

void PanelView::createOutsideControls() {
    for (const ElementSettings& settings : ElementTable) {
        if (!isOutsideControl(settings.kind)) continue;
        outside_.push_back(std::make_unique<OutsideControl>(settings, progIdOf(settings.id.name), window_,
                                                            twipsPerPixelX_, twipsPerPixelY_));
        OutsideControl& control = *outside_.back();
        // Only the footer bar has events to listen to. An absent control stays in outside_, so
        // that element can still raise its failure.
        if (settings.kind != ElementKind::FooterBar || !control.present()) continue;
        auto sink = com::Ref<FooterEvents>::adopt(FooterEvents::create(static_cast<KeyEvents&>(events_)));
        std::string why;
        if (sink && sink->connect(control.control(), why)) {
            // Kept only when connected, so close disconnects just a sink that was advised.
            footerEvents_ = sink;
        } else {
            // Without the key events the panel cannot be left; the host's developer must hear of it.
            const std::wstring line = L"Sorvanel: no key events from " + control.progId() + L": " + widen(why);
            OutputDebugStringW((line + L"\n").c_str());
        }
    }
}

HWND PanelView::placeIn(HWND parent, POINT origin) {
    if (!window_) return nullptr;
    SetParent(window_, parent);
    const SIZE size = pixelSize();
    SetWindowPos(window_, nullptr, origin.x, origin.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // Lets park act; without it a call to park changes nothing.
    placed_ = true;
    return window_;
}

void PanelView::park() {
    if (!window_ || !placed_) return;
    // Hidden before it changes parents, so it does not show up under the parking window. Its
    // children and their controls live on.
    ShowWindow(window_, SW_HIDE);
    SetParent(window_, parking_);
    placed_ = false;
}

void PanelView::startTimers() { scene_.startTimers(); }

// Ends everything in an order that lets nothing call back into what is already gone. The timers
// stop while window_ is still valid, and the key events are cut before the footer bar is
// destroyed, so its closing cannot reach the owner.
void PanelView::close() {
    scene_.stopTimers();
    if (footerEvents_) {
        footerEvents_->disconnect();
        footerEvents_.reset();
    }
    // The outside controls go before the window they live in.
    for (auto& control : outside_) control->destroy();
    outside_.clear();
    if (window_) {
        HWND window = window_;
        KillTimer(window, AnimationTimerId);
        KillTimer(window, CountdownTimerId);
        // With the default procedure back and window_ cleared, the WM_DESTROY that DestroyWindow
        // sends no longer comes to handle.
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
        window_ = nullptr;
        DestroyWindow(window);
    }
    placed_ = false;
    // Goes after the panel's window, which may be its child; a parent takes its children with it.
    if (parking_) DestroyWindow(parking_);
    parking_ = nullptr;
}

void PanelView::moveTo(POINT origin) {
    if (window_) SetWindowPos(window_, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK PanelView::windowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* view = reinterpret_cast<PanelView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Covers messages that come before the view is stored or once window_ no longer names this
    // window; they get the default treatment.
    if (view == nullptr || view->window_ != window) return DefWindowProcW(window, message, w, l);
    return view->handle(message, w, l);
}

LRESULT PanelView::handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        // Claims the erasing as done. Clearing the window before each paint would flicker, and the
        // frame covers the panel anyway.
        case WM_ERASEBKGND: return 1;
        case WM_DESTROY: {
            // Destroyed with a container that did not let it go first: its children went too.
            HWND window = window_;
            window_ = nullptr;
            placed_ = false;
            // Makes each control forget its child window, so that a later destroy does not use a
            // handle that has gone.
            for (auto& control : outside_) control->windowGone();
            return DefWindowProcW(window, message, w, l);
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window_, &ps);
            paint(dc, ps.rcPaint);
            EndPaint(window_, &ps);
            return 0;
        }
        case WM_PRINTCLIENT: {
            const SIZE size = pixelSize();
            // The DC arrives in w. The outside controls are left out, since they are windows of
            // their own.
            render(reinterpret_cast<HDC>(w), RECT{0, 0, size.cx, size.cy});
            return 0;
        }
        case RefreshMessage:
            // refresh reports what changed through invalidate, and repaintChanged then turns it
            // into one request, as run does after a call.
            scene_.refresh();
            repaintChanged();
            return 0;
        case WM_TIMER:
            // The tick may end the control and this view with it: nothing of them is used after it.
            if (w == AnimationTimerId || w == CountdownTimerId)
                events_.timerTick(w == AnimationTimerId ? ElementName::TimerLappen : ElementName::Timer);
            return 0;
        default: return DefWindowProcW(window_, message, w, l);
    }
}

}  // namespace sorvanel::win32
