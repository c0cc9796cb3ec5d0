#include "win32/platform/win32_platform.h"

#include <oleauto.h>

#include <string>

#include "automation/failure.h"
#include "win32/com/errors.h"
#include "win32/com/guids.h"
#include "win32/com/module_state.h"
#include "win32/com/text.h"
#include "win32/com/variant.h"
#include "host_h.h"
#include "win32/platform/com_dispatch.h"

namespace sorvanel::win32 {

namespace {

// The runtime's file failures for a Windows error.
Failure fileFailure(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND: return failure(err::FileNotFound);
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME: return failure(76);
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: return failure(err::PathFileAccessError);
        default: return failure(err::DeviceIOError);
    }
}

class Win32InputFile : public InputFile {
public:
    explicit Win32InputFile(HANDLE file) : file_(file) {}
    ~Win32InputFile() override { CloseHandle(file_); }
    std::size_t read(char* buffer, std::size_t size) override {
        DWORD got = 0;
        if (!ReadFile(file_, buffer, static_cast<DWORD>(size), &got, nullptr)) throw fileFailure(GetLastError());
        return got;
    }

private:
    HANDLE file_;
};

class Win32OutputFile : public OutputFile {
public:
    explicit Win32OutputFile(HANDLE file) : file_(file) {}
    ~Win32OutputFile() override { if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_); }
    void write(std::string_view bytes) override {
        DWORD written = 0;
        if (!WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size())
            throw fileFailure(GetLastError());
    }
    void close() override {
        const HANDLE file = file_;
        file_ = INVALID_HANDLE_VALUE;
        if (!CloseHandle(file)) throw fileFailure(GetLastError());
    }

private:
    HANDLE file_;
};

// ParameterService through the host's early-bound interface.
class ComParameterService : public ParameterService {
public:
    explicit ComParameterService(IParameterService* service) : service_(service) {}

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
        try {
            written = fromVariant(target);
        } catch (...) {
            written = value;
        }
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

template <class I>
com::Ref<I> createComponent(const CLSID& clsid) {
    com::Ref<I> object;
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, __uuidof(I), object.putVoid());
    // Whatever keeps the class from this process, even an interface it cannot hand across, is a class not there.
    if (FAILED(hr)) throw failure(err::CannotCreateObject);
    return object;
}

}  // namespace

void Win32Picture::draw(HDC dc, int x, int y) const {
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture_->get_Width(&width);
    picture_->get_Height(&height);
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX) > 0 ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY) > 0 ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    const int cx = MulDiv(width, dpiX, 2540);
    const int cy = MulDiv(height, dpiY, 2540);
    picture_->Render(dc, x, y, cx, cy, 0, height, width, -height, nullptr);
}

float screenTwipsPerPixel(bool horizontal) {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, horizontal ? LOGPIXELSX : LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? 1440.0f / static_cast<float>(dpi) : 15.0f;
}

Win32Platform::Win32Platform() : random_(static_cast<std::uint_fast32_t>(GetTickCount64() | 1u)) {}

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

PictureRef Win32Platform::loadPicture(const std::string& fileName) {
    const std::wstring path = widen(fileName);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) throw fileFailure(GetLastError());
    com::Ref<IPicture> picture;
    std::wstring argument = path;
    const HRESULT hr = OleLoadPicturePath(argument.data(), nullptr, 0, 0, IID_IPicture, picture.putVoid());
    if (FAILED(hr) || !picture) throw failure(err::InvalidPicture);
    return std::make_shared<Win32Picture>(fileName, picture.get());
}

std::unique_ptr<InputFile> Win32Platform::openForReading(const std::string& fileName) {
    const HANDLE file = CreateFileW(widen(fileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw fileFailure(GetLastError());
    return std::make_unique<Win32InputFile>(file);
}

std::unique_ptr<OutputFile> Win32Platform::createForWriting(const std::string& fileName) {
    const HANDLE file = CreateFileW(widen(fileName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw fileFailure(GetLastError());
    return std::make_unique<Win32OutputFile>(file);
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
