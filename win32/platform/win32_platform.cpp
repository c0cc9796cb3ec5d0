/*
 * Turns the core's platform calls into Win32 and COM calls. The adapters in the unnamed namespace
 * convert strings and values on the way to the host's interfaces and convert results and failures
 * on the way back, and createComponent is the one place where the host's components are created.
 * Sizes pass through three units here: HIMETRIC for pictures, twips for the panel and pixels for
 * the screen. The platform object itself keeps just the random generator and the background
 * setting that loadPicture reads.
 */
#include "win32/platform/win32_platform.h"

#include <oleauto.h>

#include <string>

#include "automation/failure.h"
#include "platform/std_files.h"
#include "win32/com/errors.h"
#include "win32/com/guids.h"
#include "win32/com/module_state.h"
#include "win32/com/picture_file.h"
#include "win32/com/text.h"
#include "win32/com/variant.h"
#include "host_h.h"
#include "win32/platform/com_dispatch.h"

namespace sorvanel::win32 {

namespace {

// ParameterService through the host's early-bound interface.
class ComParameterService : public ParameterService {
public:
    explicit ComParameterService(IParameterService* service) : service_(service) {}

    // The caller's value changes only on success: the converted result waits in a local until the
    // HRESULT has been checked.
    std::int16_t SetParameter(const std::string& name, Variant& value) override {
        Bstr path(name);
        // The host gets a reference to the caller's variable, and what it writes there comes back.
        VARIANT target;
        toVariant(value, target);
        VARIANT reference;
        VariantInit(&reference);
        V_VT(&reference) = VT_BYREF | VT_VARIANT;
        V_VARIANTREF(&reference) = &target;
        short result = 0;
        const HRESULT hr = service_->SetParameter(path.get(), &reference, &result);
        Variant written;
        // A host may write a type that fromVariant cannot convert. The old value then stands in,
        // so the exception neither skips the VariantClear below nor hides the host's own HRESULT.
        try {
            written = fromVariant(target);
        } catch (...) {
            written = value;
        }
        // Cleared before the HRESULT is checked, because a failure raised by the check would leave
        // the function with the VARIANT's contents still held.
        VariantClear(&target);
        check(hr);
        value = written;
        return result;
    }

    Variant GetParameter(const std::string& name) override {
        Bstr path(name);
        ComVariant result;
        check(service_->GetParameter(path.get(), result.get()));
        return fromVariant(*result.get());
    }

private:
    com::Ref<IParameterService> service_;
};

class ComHostService : public HostService {
public:
    explicit ComHostService(IHostService* service) : service_(service) {}

    void ExecuteFunction(std::int32_t number) override { check(service_->ExecuteFunction(number)); }

    std::string ResolveFileName(const std::string& name) override {
        Bstr relative(name);
        Bstr full;
        check(service_->ResolveFileName(relative.get(), full.put()));
        return narrow(full.get());
    }

private:
    com::Ref<IHostService> service_;
};

// __uuidof(I) ties the requested interface to the type of the returned reference, so the untyped
// pointer that CoCreateInstance fills always matches I. CLSCTX_SERVER accepts in-process as well
// as out-of-process servers.
template <class I>
com::Ref<I> createComponent(const CLSID& clsid) {
    com::Ref<I> object;
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, __uuidof(I), object.putVoid());
    // Whatever keeps the class from this process, even an interface it cannot hand across, is a class not there.
    if (FAILED(hr)) throw failure(err::CannotCreateObject);
    return object;
}

}  // namespace

// The picture gives its size in HIMETRIC, 2540 to the inch, so 2540 units at 96 dots per inch
// become 96 pixels. If a size cannot be read it stays 0.
void Win32Picture::draw(HDC dc, int x, int y) const {
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture_->get_Width(&width);
    picture_->get_Height(&height);
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX) > 0 ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY) > 0 ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    const int cx = MulDiv(width, dpiX, 2540);
    const int cy = MulDiv(height, dpiY, 2540);
    // HIMETRIC y runs upwards from the bottom edge while pixels run downwards. The source
    // therefore starts at the full height and has a negative extent; with 0 and +height the
    // picture would be upside down.
    picture_->Render(dc, x, y, cx, cy, 0, height, width, -height, nullptr);
}

// There are 1440 twips to the inch, so 144 dots per inch give 10. Without a screen DC or a usable
// resolution the result is 15, which also keeps the division away from zero.
float screenTwipsPerPixel(bool horizontal) {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, horizontal ? LOGPIXELSX : LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? 1440.0f / static_cast<float>(dpi) : 15.0f;
}

// Setting the low bit keeps the seed odd, hence non-zero, even when the part of the tick count
// that survives the cast is 0.
Win32Platform::Win32Platform() : random_(static_cast<std::uint_fast32_t>(GetTickCount64() | 1u)) {}

// Cuts the module's path down to its bare name: "C:\panel\demo.v2.ocx" gives "demo.v2", since only
// the last dot and what follows it go. The directory is removed first, so a dot in a folder name
// cannot be taken for the extension.
std::string Win32Platform::executableName() {
    const std::wstring path = ModuleState::fileName();
    if (path.empty()) throw failure(err::InternalError);
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring base = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
    const std::size_t dot = base.rfind(L'.');
    if (dot != std::wstring::npos) base.erase(dot);
    return narrow(base);
}

float Win32Platform::twipsPerPixelX() { return screenTwipsPerPixel(true); }

float Win32Platform::twipsPerPixelY() { return screenTwipsPerPixel(false); }

float Win32Platform::random() {
    // 24 random bits make a single in [0, 1) exactly, never 1.
    const auto bits = (random_() - std::minstd_rand::min()) & 0xFFFFFFu;
    return static_cast<float>(bits) / 16777216.0f;
}

void Win32Platform::messageBox(const std::string& text) {
    MessageBoxW(GetActiveWindow(), widen(text).c_str(), nullptr, MB_OK);
}

// The result depends on what background() was last set to, so that must be set for the right panel
// before the call. The bound is worked out afresh from the current screen resolution each time.
PictureRef Win32Platform::loadPicture(const std::string& fileName) {
    // The panel draws its background at its own size from its top left corner: what lies
    // beyond the panel is never seen.
    const PictureSize shown = background_.shown(twipsPerPixelX(), twipsPerPixelY());
    const com::Ref<IPicture> picture = loadPictureFile(fileName, PictureBound{shown, BackgroundScaleLimit});
    return std::make_shared<Win32Picture>(fileName, picture.get());
}

std::unique_ptr<InputFile> Win32Platform::openForReading(const std::string& fileName) {
    return openStdFileForReading(fileName);
}

std::unique_ptr<OutputFile> Win32Platform::createForWriting(const std::string& fileName) {
    return createStdFileForWriting(fileName);
}

std::shared_ptr<ParameterService> Win32Platform::createParameterService() {
    return std::make_shared<ComParameterService>(createComponent<IParameterService>(CLSID_ParameterService).get());
}

std::shared_ptr<HostService> Win32Platform::createHostService() {
    return std::make_shared<ComHostService>(createComponent<IHostService>(CLSID_HostService).get());
}

Object Win32Platform::createErrorMessenger() {
    return std::make_shared<ComDispatch>(createComponent<IDispatch>(CLSID_ErrorMessenger).get());
}

void Win32Platform::lastResort(const std::string& line) {
    OutputDebugStringW((widen(line) + L"\n").c_str());
}

}  // namespace sorvanel::win32
