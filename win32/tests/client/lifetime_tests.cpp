// A careless host that lets the control go from inside one of the control's own calls: it
// destroys the container and releases every reference it holds. The control must live on to
// the end of that call, do nothing more in it (no report, no host function, no write to the
// host's controls) and end as it returns. Run with Wine's heap checking, which fills what is
// freed, so that a use after the release shows.

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <ocidl.h>
#include <oleidl.h>

#include <functional>
#include <string>
#include <vector>

#include "win32/tests/client/check.h"
#include "win32/tests/client/container.h"
#include "win32/tests/client/kit_fixture.h"
#include "win32/tests/client/test_host.h"
#include "win32/tests/client/tests.h"

namespace wine_test {

namespace {

std::wstring kitFolder;

// The host of one placed control, and what it had seen when it let go.
struct Host {
    Placed placed;
    IUnknown* face = nullptr;  // a further interface of the control's that the host calls it through
    bool letGo = false;
    std::size_t reports = 0, executed = 0, record = 0;
    std::vector<DISPID> heardAfter;  // the events the host's own sink on its bar heard after it let go

    void letGoNow() {
        if (letGo) return;
        letGo = true;
        reports = hostLog().reports.size();
        executed = hostLog().executed.size();
        record = kitRecord(kitFolder).size();
        if (face) face->Release();
        placed.control->Release();
        placed.container->Release();
        DestroyWindow(placed.host);
        face = nullptr;
    }
};

// The host's own sink on its footer key bar, which lets go on the bar's MouseUp, before the bar
// raises TasteMouseUP, and notes the events that come after.
class BarListener final : public IDispatch {
public:
    explicit BarListener(Host& host) : host_(host) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        // The bar asks for its event interface by its own identifier: any IDispatch will do here.
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references_); }
    STDMETHODIMP_(ULONG) Release() override {
        const long left = --references_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override { *n = 0; return S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        constexpr DISPID MouseUp = 5;
        if (host_.letGo) host_.heardAfter.push_back(id);
        if (id == MouseUp) host_.letGoNow();
        return S_OK;
    }

private:
    Host& host_;
    long references_ = 1;
};

bool listenToTheBar(Host& host, HWND bar) {
    IDispatch* control = dispatchOf(bar);
    IConnectionPointContainer* points = nullptr;
    IEnumConnectionPoints* each = nullptr;
    IConnectionPoint* point = nullptr;
    DWORD cookie = 0;
    auto* listener = new BarListener(host);
    const bool advised =
        control && SUCCEEDED(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points))) &&
        SUCCEEDED(points->EnumConnectionPoints(&each)) && each->Next(1, &point, nullptr) == S_OK &&
        SUCCEEDED(point->Advise(listener, &cookie));
    // Only the bar keeps the listener and only the panel the bar, as a host that sinks it and goes on would leave it.
    listener->Release();
    for (IUnknown* u : {static_cast<IUnknown*>(point), static_cast<IUnknown*>(each), static_cast<IUnknown*>(points),
                        static_cast<IUnknown*>(control)})
        if (u) u->Release();
    return advised;
}

VARIANT number(double value) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_R8;
    V_R8(&v) = value;
    return v;
}

// Rahmen by name with Y2 = -32768: the bottom band's inset overflows and so does a side's,
// two reports; the messenger lets go at the first.
void rahmenByName(Host& host) {
    IDispatch* dispatch = nullptr;
    host.placed.control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    if (!dispatch) return fail("the control has IDispatch");
    host.face = dispatch;
    hostSetup().duringReport = [&host] { host.letGoNow(); };
    LPOLESTR name[] = {const_cast<LPOLESTR>(L"Rahmen")};
    DISPID id = DISPID_UNKNOWN;
    dispatch->GetIDsOfNames(IID_NULL, name, 1, LOCALE_USER_DEFAULT, &id);
    short y2 = -32768;
    VARIANT args[4];  // last to first
    V_VT(&args[0]) = VT_BYREF | VT_I2;
    V_I2REF(&args[0]) = &y2;
    args[1] = number(19200);
    args[2] = number(100);
    args[3] = number(0);
    DISPPARAMS params{args, nullptr, 4, 0};
    const HRESULT hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                                        nullptr, nullptr);
    check(hr == S_OK, "Rahmen returns to the host that let go of the control: " + hex(hr));
}

// The container shows the control again; its INI file's name cannot be resolved, which its
// show reports first, and the messenger lets go at that report.
void showAgain(Host& host) {
    IOleObject* object = nullptr;
    host.placed.control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object));
    if (!object) return fail("the control has IOleObject");
    host.face = object;
    object->DoVerb(OLEIVERB_HIDE, nullptr, nullptr, 0, nullptr, nullptr);
    hostSetup().refuseFileNames = true;
    hostSetup().duringReport = [&host] { host.letGoNow(); };
    RECT place{0, 0, 1024, 768};
    const HRESULT hr = object->DoVerb(OLEIVERB_SHOW, nullptr, nullptr, 0, host.placed.host, &place);
    check(hr == S_OK, "the show returns to the host that let go of the control: " + hex(hr));
}

// Key 11 held on the host's bar until the countdown reaches 0: ExecuteFunction lets go and
// answers with a failure, which is no longer reported.
void countdownExecutes(Host& host) {
    hostSetup().duringExecute = [&host](long) {
        host.letGoNow();
        return E_FAIL;
    };
    const HWND bar = kitWindowsIn(host.placed.panel).footer;
    if (!bar) return fail("the kit's bar is in the panel");
    mouse(bar, 11, true);
    check(pumpUntil([&] { return host.letGo; }), "the countdown reaches 0 and the host executes its function");
    mouse(bar, 11, false);
}

// The exit key pressed and let go on the host's bar, which the host listens to as well: it
// lets go on the bar's MouseUp, and the bar, whose container went with the panel, goes on
// with the key's release to the one sink it has left.
void keyReleased(Host& host) {
    const HWND bar = kitWindowsIn(host.placed.panel).footer;
    if (!bar || !listenToTheBar(host, bar)) return fail("the host listens to the kit's bar");
    mouse(bar, 11, true);
    mouse(bar, 11, false);
    constexpr DISPID TasteMouseUP = 12;
    check(host.heardAfter == std::vector<DISPID>{TasteMouseUP},
          "the host's own sink hears the bar's TasteMouseUP after the let-go, and no click from a bar without its window");
}

struct LetGoCase {
    const char* what;
    void (*act)(Host&);
    std::vector<std::wstring> reports;  // "procedure number", up to the let-go
    int closes;                         // the messenger closed at the teardown
};

std::vector<std::wstring> reportsOf(std::size_t from) {
    std::vector<std::wstring> out;
    const std::vector<Report>& all = hostLog().reports;
    for (std::size_t i = from; i < all.size(); ++i)
        out.push_back(all[i].procedure + L" " + std::to_wstring(static_cast<int>(all[i].number)));
    return out;
}

// Writes to the host's bar in the kit's record from entry `from` on.
std::size_t barWrites(std::size_t from) {
    const std::vector<std::wstring> all = kitRecord(kitFolder);
    std::size_t n = 0;
    for (std::size_t i = from; i < all.size(); ++i)
        for (const wchar_t* member : {L"TasteCode(", L"TasteVisible(", L"TastePicture("})
            n += all[i].rfind(std::wstring(L"Fu\u00dfzeile ") + member, 0) == 0;
    return n;
}

// True when the module holds no object and no lock any more.
bool moduleIdle() {
    using CanUnload = HRESULT(STDAPICALLTYPE*)();
    const HMODULE module = GetModuleHandleW(L"Sorvanel.ocx");
    auto canUnload = module ? reinterpret_cast<CanUnload>(reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")))
                            : nullptr;
    return canUnload && canUnload() == S_OK;
}

}  // namespace

int lifetime(const std::wstring&, const std::wstring& folder) {
    kitFolder = folder;
    DeleteFileW((kitFolder + L"\\SorvanelKit.log").c_str());
    standardHost();
    // The test's own services and messenger stand in for the kit's; the kit gives the controls.
    RegisteredHost services;
    if (!containerReady()) return summary();

    const LetGoCase cases[] = {
        {"Rahmen with Y2 = -32768, let go in the first of its two reports", rahmenByName, {L"Rahmen 6"}, 1},
        {"a show, let go in its first report", showAgain, {L"OpenIni -2147467259"}, 1},
        {"the countdown's last tick, let go in ExecuteFunction, which fails", countdownExecutes, {}, 0},
        {"a key let go on the host's bar, let go on the bar's MouseUp", keyReleased, {}, 0},
    };
    for (const LetGoCase& c : cases) {
        const std::string what = std::string(c.what) + ": ";
        Host host;
        host.placed = place(1024, 768);
        if (!host.placed) continue;
        const HWND panel = host.placed.panel;
        const std::size_t reportsBefore = hostLog().reports.size();
        const int closesBefore = hostLog().closeCalls;
        c.act(host);
        hostSetup().duringReport = nullptr;
        hostSetup().duringExecute = nullptr;
        hostSetup().refuseFileNames = false;
        check(host.letGo, what + "the host let go inside the control's call");
        if (!host.letGo) {
            remove(host.placed);
            continue;
        }
        const bool ended = !IsWindow(panel) && moduleIdle();
        check(ended, what + "the control ends as the call returns: its window and every object of its module are gone");
        const std::vector<std::wstring> reports = reportsOf(reportsBefore);
        check(hostLog().reports.size() == host.reports && reports == c.reports,
              what + "the reports are those up to the let-go and no more: " +
                  std::to_string(host.reports - reportsBefore) + " up to it, " + std::to_string(reports.size()) +
                  " in all");
        for (const std::wstring& r : reports) std::printf("    report: %s\n", narrow(r.c_str()).c_str());
        check(hostLog().executed.size() == host.executed, what + "no host function is executed after the let-go");
        check(barWrites(host.record) == 0, what + "nothing is written to the host's bar after the let-go: " +
                                               std::to_string(barWrites(host.record)));
        check(hostLog().closeCalls - closesBefore == c.closes,
              what + "the teardown closes the messenger " + std::to_string(c.closes) + " time(s)");
        pumpMessages(100);
    }
    return summary();
}

}  // namespace wine_test
