/*
 * Creates a COM control from its ProgID, hosts it in a child window and stands between the panel
 * and the control's members. The constructor runs create and, if that left no failure, applies the
 * stored settings through the same late-bound members_ that get, put and call use later. absent_
 * is the state all of them share: once it holds a failure, require throws it before members_ is
 * touched. Position, size and visibility are answered here and never reach the control by name.
 */
#include "win32/platform/outside_control.h"

#include <objbase.h>
#include <ocidl.h>
#include <oleidl.h>


#include "automation/conversions.h"
#include "platform/pixels.h"
#include "win32/com/errors.h"
#include "win32/com/module_state.h"
#include "win32/com/text.h"
#include "win32/platform/atl_host.h"

namespace sorvanel::win32 {

namespace {

constexpr const wchar_t* WindowClass = L"SorvanelOutsideControl";
bool classRegistered = false;

void registerWindowClass() {
    if (classRegistered) return;
    WNDCLASSW wc{};
    // The system's control host subclasses each window; ours only has to exist.
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = ModuleState::instance();
    wc.lpszClassName = WindowClass;
    // A class that is already registered counts as success, since a window can be created from it
    // just the same.
    classRegistered = RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

void unregisterOutsideControlClass() {
    if (classRegistered) UnregisterClassW(WindowClass, ModuleState::instance());
    // Cleared so that a later control registers the class again.
    classRegistered = false;
}

// settings_ is kept as a reference, so the settings must outlive this object. Position, size and
// visibility are copied, because put changes them.
OutsideControl::OutsideControl(const ElementSettings& settings, std::wstring progId, HWND panel,
                               float twipsPerPixelX, float twipsPerPixelY)
    : settings_(settings), progId_(std::move(progId)), twipsPerPixelX_(twipsPerPixelX),
      twipsPerPixelY_(twipsPerPixelY), left_(settings.left), top_(settings.top), width_(settings.width),
      height_(settings.height), visible_(settings.visible) {
    create(panel);
    if (present()) applyStoredSettings();
}

OutsideControl::~OutsideControl() { destroy(); }

void OutsideControl::create(HWND panel) {
    // The failure of the creation, as the runtime names it, with the class that is missing.
    auto fail = [&](HRESULT hr) { absent_ = creationFailure(hr, narrow(progId_)); };
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(progId_.c_str(), &clsid);
    if (FAILED(hr)) return fail(hr);
    com::Ref<IOleObject> object;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IOleObject,
                          object.putVoid());
    // A call that succeeds but delivers no object is reported as E_NOINTERFACE, so that fail gets
    // a real error code.
    if (FAILED(hr) || !object) return fail(FAILED(hr) ? hr : E_NOINTERFACE);
    com::Ref<IDispatch> dispatch = object.query<IDispatch>();
    if (!dispatch) {
        absent_ = Failure(430, "Class does not support Automation or does not support expected interface",
                          narrow(progId_));
        return;
    }
    // Nothing of the control is stored with the panel: it starts as new.
    if (auto persist = object.query<IPersistStreamInit>()) persist->InitNew();

    registerWindowClass();
    const RECT r = pixelRect();
    window_ = CreateWindowExW(0, WindowClass, progId_.c_str(),
                              WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (visible_ ? WS_VISIBLE : 0), r.left,
                              r.top, r.right - r.left, r.bottom - r.top, panel, nullptr, ModuleState::instance(),
                              nullptr);
    // GetLastError is read at once, before another system call can replace the code.
    if (!window_) return fail(HRESULT_FROM_WIN32(GetLastError()));
    hr = hostInWindow(object.get(), window_, site_.put());
    if (FAILED(hr)) {
        // The half-built host is taken down here, and window_ is cleared so that neither place nor
        // destroy uses a dead handle.
        DestroyWindow(window_);
        window_ = nullptr;
        site_.reset();
        return fail(hr);
    }
    // Set only after hosting has succeeded, so control_ and members_ are both filled or both empty
    // when create returns.
    control_ = object.query<IUnknown>();
    members_ = std::make_unique<ComDispatch>(dispatch.get());
}

void OutsideControl::applyStoredSettings() {
    // What a form stores with the control; a control that refuses a setting keeps its own.
    const ElementSettings& s = settings_;
    // Each setting has its own try block: a refused Font.Name is written to the debug output, and
    // Font.Bold and Font.Size are still attempted.
    auto store = [&](std::string_view member, const Variant& value) {
        try {
            putPath(*members_, member, value);
        } catch (const Failure& f) {
            OutputDebugStringW((L"Sorvanel: " + progId_ + L" refuses its stored " + widen(member) + L": " +
                                widen(f.description()) + L"\n")
                                   .c_str());
        }
    };
    if (!s.indexString.empty()) store("IndexString", std::string(s.indexString));
    // A font size of zero or less means that no font is stored; the control then keeps its own
    // name, weight and size.
    if (s.fontSize > 0) {
        store("Font.Name", std::string(s.fontName));
        // Weights from 700 up, the value of FW_BOLD, count as bold; 600 gives False.
        store("Font.Bold", s.fontWeight >= 700);
        store("Font.Size", s.fontSize);
    }
    if (s.kind == ElementKind::LanguageLabel) store("Alignment", s.alignment);
}

OutsideControl& OutsideControl::require() {
    if (absent_) throw *absent_;
    return *this;
}

RECT OutsideControl::pixelRect() const {
    const PixelRect r = sorvanel::pixelRect(left_, top_, width_, height_, twipsPerPixelX_, twipsPerPixelY_);
    return RECT{r.left, r.top, r.right, r.bottom};
}

// The pixel rectangle is worked out afresh from the twips each time, so rounding does not add up
// over several moves. Without a window the stored values still change and can be read back, but
// nothing moves.
void OutsideControl::place() {
    if (!window_) return;
    const RECT r = pixelRect();
    // Position and visibility change in one call, while the order among the sibling windows and
    // the active window stay as they are.
    SetWindowPos(window_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (visible_ ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

std::string OutsideControl::className() { return require().members_->className(); }

Variant OutsideControl::get(std::string_view member, std::span<const Variant> args) {
    require();
    // Only a plain name is answered here. With arguments, or in another spelling such as "left",
    // since the comparison is case-sensitive, the request goes on to the control.
    if (args.empty()) {
        if (member == "Left") return left_;
        if (member == "Top") return top_;
        if (member == "Width") return width_;
        if (member == "Height") return height_;
        if (member == "Visible") return visible_;
    }
    return members_->get(member, args);
}

void OutsideControl::put(std::string_view member, std::span<const Variant> args, const Variant& value) {
    require();
    if (args.empty()) {
        // Finds the field behind the name, so that the four measures share one path: store, then
        // move the window. Any other name leaves a null pointer and falls through to Visible or
        // the control.
        float* twips = member == "Left"    ? &left_
                       : member == "Top"   ? &top_
                       : member == "Width" ? &width_
                       : member == "Height" ? &height_
                                            : nullptr;
        if (twips) {
            *twips = toSingle(value);
            place();
            return;
        }
        if (member == "Visible") {
            visible_ = toBoolean(value);
            place();
            return;
        }
    }
    members_->put(member, args, value);
}

Variant OutsideControl::call(std::string_view method, std::span<Variant> args) {
    return require().members_->call(method, args);
}

void OutsideControl::draw(HDC dc) const {
    if (absent_ || !visible_ || !control_) return;
    com::Ref<IViewObject> view;
    // A control that cannot draw itself through IViewObject is left out of the picture, without an
    // error.
    if (FAILED(control_->QueryInterface(IID_IViewObject, view.putVoid())) || !view) return;
    const RECT r = pixelRect();
    const RECTL bounds{r.left, r.top, r.right, r.bottom};
    // The bounds are in the panel's pixels, so dc must have its origin at the panel's top-left
    // corner.
    view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
}

void OutsideControl::destroy() {
    // The host closes and releases the control when its window goes; its site goes after.
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    site_.reset();
    members_.reset();
    control_.reset();
    // A failure from the creation is kept, since it says more than ObjectNotSet. After this
    // present() is false, and later uses throw instead of reaching the emptied members_.
    if (!absent_) absent_ = failure(err::ObjectNotSet);
}

}  // namespace sorvanel::win32
