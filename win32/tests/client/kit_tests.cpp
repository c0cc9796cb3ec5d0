// The control end to end with the host kit: the kit's header bar, footer key bar and
// language label placed by start-up, the footer keys set up from the kit's file tree,
// the exit key pressed on the kit's bar; and the control on a machine without the kit.

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <ocidl.h>
#include <oleidl.h>

#include <initializer_list>

#include <string>
#include <vector>

#include "win32/tests/client/check.h"
#include "win32/com/guids.h"
#include "win32/tests/client/container.h"
#include "win32/tests/client/frame.h"
#include "host_h.h"
#include "win32/tests/client/test_host.h"
#include "win32/tests/client/tests.h"

namespace wine_test {

namespace {

std::wstring kitFolder;

void writeParameters(int resolution, bool arabic) {
    const std::string text = "Ch-1.intern<.aktuelle_maschine>=3\r\nparameter<.aufloesung>=" +
                             std::to_string(resolution) + "\r\nCh-1.param_client<.arabisch>=" + (arabic ? "1" : "0") +
                             "\r\nCh-1.param_client<.hintergrundgrafik>=0\r\n";
    HANDLE file = CreateFileW((kitFolder + L"\\SorvanelKit.parameters").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// The kit's record, one entry a line.
std::vector<std::wstring> record() {
    std::vector<std::wstring> lines;
    HANDLE file = CreateFileW((kitFolder + L"\\SorvanelKit.log").c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return lines;
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

const std::wstring Bar = L"Fu\u00dfzeile ";

// What the record says about the exit key from entry `from` on: its presses and releases,
// its function numbers and the functions the host executed.
std::vector<std::wstring> exitKeyLines(std::size_t from) {
    std::vector<std::wstring> out;
    const std::vector<std::wstring> all = record();
    for (std::size_t i = from; i < all.size(); ++i) {
        const std::wstring& l = all[i];
        if (l.rfind(Bar + L"TasteMouse", 0) == 0 || l.rfind(Bar + L"TasteCode(11)", 0) == 0 ||
            l.rfind(L"ExecuteFunction", 0) == 0)
            out.push_back(l.substr(l.rfind(Bar, 0) == 0 ? Bar.size() : 0));
    }
    return out;
}

std::size_t count(const std::vector<std::wstring>& lines, const std::wstring& line) {
    std::size_t n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
}

// Runs the message loop until done says so, at most ten seconds.
template <class Done>
bool pumpUntil(Done done) {
    const ULONGLONG end = GetTickCount64() + 10000;
    while (!done()) {
        if (GetTickCount64() > end) return false;
        pumpMessages(20);
    }
    return true;
}

struct KitWindows {
    HWND header = nullptr, footer = nullptr, label = nullptr;
};

BOOL CALLBACK collectKitWindow(HWND window, LPARAM data) {
    auto* found = reinterpret_cast<KitWindows*>(data);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    const std::wstring cls = name;
    if (cls == L"SorvanelKitHeader") found->header = window;
    if (cls == L"SorvanelKitFooter") found->footer = window;
    if (cls == L"SorvanelKitLabel") found->label = window;
    return TRUE;
}

// A kit control's dispatch interface: the control its host window (the kit window's parent) holds.
IDispatch* dispatchOf(HWND kitWindow) {
    IDispatch* dispatch = nullptr;
    if (IUnknown* control = kitWindow ? hostedControl(GetParent(kitWindow)) : nullptr) {
        control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
        control->Release();
    }
    return dispatch;
}

// A property read by name, as text; an indexed one takes the key as a byte.
std::wstring property(IDispatch* object, const wchar_t* name, int key = -1) {
    if (!object) return L"(no object)";
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return L"(no member)";
    VARIANT index;
    VariantInit(&index);
    V_VT(&index) = VT_UI1;
    V_UI1(&index) = static_cast<BYTE>(key);
    DISPPARAMS params{key >= 0 ? &index : nullptr, nullptr, key >= 0 ? 1u : 0u, 0};
    VARIANT result;
    VariantInit(&result);
    if (FAILED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &params, &result, nullptr,
                              nullptr)) ||
        FAILED(VariantChangeType(&result, &result, VARIANT_ALPHABOOL, VT_BSTR)))
        return L"(failed)";
    std::wstring text = V_BSTR(&result) ? V_BSTR(&result) : L"";
    VariantClear(&result);
    return text;
}

// Presses or lets go of a key of the kit's bar with the mouse, in the middle of the key.
void mouse(HWND bar, int key, bool down) {
    RECT r{};
    GetClientRect(bar, &r);
    SendMessageW(bar, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0,
                 MAKELPARAM((2 * key - 1) * r.right / 22, r.bottom / 2));
}

std::string shown(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct LayoutCase {
    int width, height;
    bool arabic;
    RECT header, label, footer;  // in the panel's pixels, each edge rounded to the nearest
    const wchar_t* fontClass;
    const wchar_t* alignment;   // the heading's 2, raised by 3 in Arabic operation
};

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
    for (const Key& k : keys) {
        const std::wstring visible = property(bar, L"TasteVisible", k.key), code = property(bar, L"TasteCode", k.key),
                           picture = property(bar, L"TastePicture", k.key);
        check(visible == k.visible && code == k.code && picture == k.picture,
              "after the show, key " + std::to_string(k.key) + " of the kit's bar: " + narrow(visible.c_str()) + ", " +
                  narrow(code.c_str()) + ", '" + narrow(picture.c_str()) + "'");
    }
}

// The control's sink on the bar's events, as the bar's connection point holds it.
IDispatch* footerSinkOf(IDispatch* bar) {
    IConnectionPointContainer* points = nullptr;
    IEnumConnectionPoints* each = nullptr;
    IConnectionPoint* point = nullptr;
    IEnumConnections* connections = nullptr;
    CONNECTDATA connection{};
    IDispatch* sink = nullptr;
    if (bar && SUCCEEDED(bar->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points))) &&
        SUCCEEDED(points->EnumConnectionPoints(&each)) && each->Next(1, &point, nullptr) == S_OK &&
        SUCCEEDED(point->EnumConnections(&connections)) && connections->Next(1, &connection, nullptr) == S_OK) {
        connection.pUnk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink));
        connection.pUnk->Release();
    }
    for (IUnknown* u : std::initializer_list<IUnknown*>{connections, point, each, points})
        if (u) u->Release();
    return sink;
}

struct KitBadCall {
    const char* what;
    IDispatch* object;
    DISPID member;
    std::vector<VARIANT> args;  // last to first
    bool withoutArray;
    HRESULT expected;
    UINT argError;
};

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
    const std::vector<VARIANT> report = {first, reference(VT_BSTR, &procedure), reference(VT_BSTR, &source),
                                         reference(VT_BSTR, &description), reference(VT_R8, &number)};
    std::vector<VARIANT> danglingSource = report;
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
    const bool fired = pumpUntil([&] { return count(exitKeyLines(from), L"ExecuteFunction 1311") > 0; });
    mouse(bar, 11, false);
    const std::vector<std::wstring> held = {
        L"TasteMouseDown(11)", L"TasteCode(11) = 0",    L"TasteCode(11) = 0", L"TasteCode(11) = 1311",
        L"ExecuteFunction 1311", L"TasteMouseUP(11)", L"TasteCode(11) = 0",
    };
    check(fired && exitKeyLines(from) == held,
          "key 11 held on the kit's bar: two ticks write 0, the third writes 1311 and the host executes 1311 once");
    for (const auto& l : exitKeyLines(from)) std::printf("    record: %s\n", narrow(l.c_str()).c_str());

    // Let go after the second tick: nothing fires, and no tick follows.
    from = record().size();
    mouse(bar, 11, true);
    const bool ticked = pumpUntil([&] { return count(exitKeyLines(from), L"TasteCode(11) = 0") == 2; });
    mouse(bar, 11, false);
    pumpMessages(1500);
    const std::vector<std::wstring> early = {L"TasteMouseDown(11)", L"TasteCode(11) = 0", L"TasteCode(11) = 0",
                                             L"TasteMouseUP(11)", L"TasteCode(11) = 0"};
    check(ticked && exitKeyLines(from) == early,
          "key 11 let go after two ticks: no function is executed and the countdown stops");
}

// The kit's host service resolves into its file tree and nowhere else.
void kitFileTree() {
    IHostService* service = nullptr;
    CoCreateInstance(sorvanel::win32::CLSID_HostService, nullptr, CLSCTX_INPROC_SERVER, IID_IHostService,
                     reinterpret_cast<void**>(&service));
    check(service != nullptr, "the kit's host service is created by its class identifier");
    if (!service) return;
    const HRESULT outside = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 75);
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
        const bool inTree = path.rfind(kitFolder + L"\\SorvanelKit.files\\", 0) == 0;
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
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        *out = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAdviseSink) ? this : nullptr;
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references_); }
    STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--references_); }
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override {}
    STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override {}
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    STDMETHODIMP_(void) OnSave() override {}
    STDMETHODIMP_(void) OnClose() override {}

    long references() const { return references_; }

private:
    long references_ = 1;
};

// The panel and each of the kit's controls give back the view advise their container set, and
// let its sink go when they go.
void viewAdvise() {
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
        bool same = true;
        for (const auto& a : advises) {
            DWORD aspects = 0, flags = 0;
            IAdviseSink* back = nullptr;
            view->SetAdvise(a.aspects, a.flags, &sink);
            view->GetAdvise(&aspects, &flags, &back);
            same = same && aspects == a.aspects && flags == a.flags && back == &sink;
            if (back) back->Release();
        }
        view->Release();
        check(same && sink.references() == 1,
              narrow(progId.c_str()) + " answers GetAdvise with its last SetAdvise and releases the sink (" +
                  std::to_string(sink.references()) + " references left)");
    }
}

}  // namespace

int kit(const std::wstring&, const std::wstring& folder) {
    kitFolder = folder;
    DeleteFileW((kitFolder + L"\\SorvanelKit.log").c_str());
    if (!containerReady()) return summary();

    const LayoutCase cases[] = {
        {1024, 768, false, {0, 0, 1024, 78}, {0, 78, 1024, 112}, {0, 687, 1024, 768}, L"19LSU", L"2"},
        // 60.9375 and 536.71875 pixels from the explicit twips, 26 rescaled pixels at 60.
        {800, 600, true, {0, 0, 800, 61}, {0, 60, 800, 86}, {0, 537, 800, 600}, L"15LSU", L"5"},
    };
    for (const LayoutCase& c : cases) {
        writeParameters(c.width, c.arabic);
        Placed placed = place(c.width, c.height);
        if (!placed) continue;
        const std::string at = std::to_string(c.width) + " x " + std::to_string(c.height);
        KitWindows found;
        if (placed.panel) EnumChildWindows(placed.panel, collectKitWindow, reinterpret_cast<LPARAM>(&found));
        check(found.header && found.footer && found.label, "the kit's three controls are in the panel at " + at);
        if (!found.header || !found.footer || !found.label) {
            remove(placed);
            continue;
        }
        const RECT header = rectIn(found.header, placed.panel), label = rectIn(found.label, placed.panel),
                   footer = rectIn(found.footer, placed.panel);
        check(same(header, c.header), "at " + at + " the header bar lies at " + shown(header));
        check(same(label, c.label), "at " + at + " the heading lies at " + shown(label));
        check(same(footer, c.footer), "at " + at + " the footer key bar lies at " + shown(footer));

        IDispatch* heading = dispatchOf(found.label);
        const std::wstring fontClass = property(heading, L"FontClass"), alignment = property(heading, L"Alignment");
        check(fontClass == c.fontClass && alignment == c.alignment,
              "the heading is taken for a language label: font class " + narrow(fontClass.c_str()) + ", alignment " +
                  narrow(alignment.c_str()));
        if (heading) heading->Release();

        if (c.width == 1024) {
            IDispatch* bar = dispatchOf(found.footer);
            footerKeysAfterShow(bar);
            badCallsToTheKit(bar);
            if (bar) bar->Release();
            exitKeyOnTheBar(found.footer);
        }
        remove(placed);
    }
    kitFileTree();
    viewAdvise();
    const std::vector<std::wstring> all = record();
    std::size_t reports = 0;
    for (const auto& l : all) reports += l.rfind(L"ErrMessage", 0) == 0 || l == L"CloseMe";
    check(!all.empty() && reports == 0, "with the kit nothing fails: its messenger gets no report");
    for (const auto& l : all)
        if (l.rfind(L"ErrMessage", 0) == 0) std::printf("    %s\n", narrow(l.c_str()).c_str());
    return summary();
}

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
    bool all429 = true;
    for (const Report& r : hostLog().reports) all429 = all429 && r.number == 429;
    check(reportLines(hostLog().reports) == expected && all429,
          "start-up and show report 429 once for each statement that needs a missing component");
    for (const Report& r : hostLog().reports)
        std::printf("    report: %g %s %s\n", r.number, narrow(r.procedure.c_str()).c_str(),
                    narrow(r.source.c_str()).c_str());

    const std::size_t reportsAfterShow = hostLog().reports.size();
    const Frame before = drawControl(placed.control, 1024, 768);
    pumpMessages(450);
    const Frame after = drawControl(placed.control, 1024, 768);
    const int changed = differingPixels(before, after);
    check(changed > 2000, "it animates: the cloth and bubbles appear (" + std::to_string(changed) + " pixels)");
    check(hostLog().reports.size() == reportsAfterShow, "the animation needs none of them and reports nothing");
    remove(placed);
    check(hostLog().closeCalls == 1, "teardown closes the messenger once");
    return summary();
}

}  // namespace wine_test
