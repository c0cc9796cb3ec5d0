// The control's dispatch interface called by name, as a late-bound host calls it,
// and its failures as the host's error messenger receives them.

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <string>
#include <vector>

#include "win32/tests/client/check.h"
#include "win32/com/guids.h"
#include "win32/tests/client/frame.h"
#include "win32/tests/client/test_host.h"
#include "win32/tests/client/tests.h"

namespace wine_test {

using namespace sorvanel::win32;

namespace {

IDispatch* createControl() {
    IDispatch* control = nullptr;
    const HRESULT hr =
        CoCreateInstance(CLSID_Sorvanel, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&control));
    check(SUCCEEDED(hr) && control, "the control is created: " + hex(hr));
    return control;
}

DISPID idOf(IDispatch* control, const wchar_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    control->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    return id;
}

HRESULT callByName(IDispatch* control, const wchar_t* name, std::vector<VARIANT>& reversedArgs) {
    DISPPARAMS params{reversedArgs.data(), nullptr, static_cast<UINT>(reversedArgs.size()), 0};
    EXCEPINFO info{};
    UINT bad = 0;
    return control->Invoke(idOf(control, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                           &info, &bad);
}

VARIANT byReference(VARIANT* target) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&v) = target;
    return v;
}

VARIANT i2(short value) { VARIANT v; VariantInit(&v); V_VT(&v) = VT_I2; V_I2(&v) = value; return v; }
VARIANT r4(float value) { VARIANT v; VariantInit(&v); V_VT(&v) = VT_R4; V_R4(&v) = value; return v; }
VARIANT null() { VARIANT v; VariantInit(&v); V_VT(&v) = VT_NULL; return v; }
VARIANT text(const wchar_t* value) { VARIANT v; VariantInit(&v); V_VT(&v) = VT_BSTR; V_BSTR(&v) = SysAllocString(value); return v; }

struct RahmenCase {
    const char* what;
    VARIANT y1;
    short y2;
    std::size_t reports;
    double number;
};

void startUpTalksToTheHost(IDispatch* control) {
    const std::vector<std::wstring> expected = {
        L"SetParameter Ch-1.intern<.ocxname> = Sorvanel",
        L"GetParameter Ch-1.intern<.aktuelle_maschine>",
        L"GetParameter parameter<.aufloesung>",
        L"GetParameter Ch-1.param_client<.arabisch>",
        L"GetParameter Ch-1.param_client<.hintergrundgrafik>",
    };
    check(hostLog().calls == expected, "start-up announces the module's name and reads the host's parameters in order");
    for (const auto& c : hostLog().calls) std::printf("    host: %s\n", narrow(c.c_str()).c_str());
    check(hostLog().setParameterType == (VT_BYREF | VT_VARIANT), "the name goes to the host as a reference");
    check(otherReports().empty(), "start-up reports nothing but the host's own controls, which are absent here");

    IOleObject* object = nullptr;
    SIZEL extent{};
    if (SUCCEEDED(control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) {
        object->GetExtent(DVASPECT_CONTENT, &extent);
        object->Release();
    }
    // 1024 x 768 pixels at 15 twips per pixel, in HIMETRIC.
    check(extent.cx == 27093 && extent.cy == 20320,
          "the panel measures 1024 x 768 pixels: " + std::to_string(extent.cx) + " x " + std::to_string(extent.cy));
}

void zeichneLappenSteps(IDispatch* control) {
    const Frame before = drawControl(control, 1024, 768);
    check(before.drawn && before.at(512, 400) == BackColour, "before the first step the middle is plain back colour");
    std::vector<VARIANT> none;
    check(SUCCEEDED(callByName(control, L"ZeichneLappen", none)), "ZeichneLappen called by name");
    const Frame first = drawControl(control, 1024, 768);
    const int shown = differingPixels(before, first);
    check(shown > 2000, "the first step shows the cloth and the bubbles: " + std::to_string(shown) + " pixels changed");
    callByName(control, L"ZeichneLappen", none);
    const Frame second = drawControl(control, 1024, 768);
    const int moved = differingPixels(first, second);
    check(moved > 0, "the next step moves the cloth: " + std::to_string(moved) + " pixels changed");
    check(otherReports().empty(), "the steps report nothing");
}

void rahmenFailures(IDispatch* control) {
    RahmenCase cases[] = {
        {"a null Y1 fails the five strokes that use it", null(), 10271, 5, 94},
        {"a Y1 that is no number fails the same five", text(L"abc"), 10271, 5, 13},
        {"a Y2 whose Y2 - 15 overflows fails strokes 2 and 4", r4(1676.25f), -32768, 2, 6},
        {"a whole rectangle draws without a failure", r4(1676.25f), 10271, 0, 0},
    };
    for (RahmenCase& c : cases) {
        const std::size_t before = hostLog().reports.size();
        VARIANT x1 = i2(0), x2 = r4(15360.0f);
        short y2 = c.y2;
        VARIANT y2Ref;
        VariantInit(&y2Ref);
        V_VT(&y2Ref) = VT_BYREF | VT_I2;
        V_I2REF(&y2Ref) = &y2;
        std::vector<VARIANT> args = {y2Ref, byReference(&x2), byReference(&c.y1), byReference(&x1)};
        const HRESULT hr = callByName(control, L"Rahmen", args);
        const std::vector<Report> got(hostLog().reports.begin() + static_cast<long>(before), hostLog().reports.end());
        bool named = true;
        for (const Report& r : got)
            named = named && r.procedure == L"Rahmen" && r.number == c.number && r.argumentTypesRight;
        check(SUCCEEDED(hr) && got.size() == c.reports && named,
              std::string("Rahmen by name: ") + c.what + " (" + std::to_string(got.size()) + " reports)");
        check(V_VT(&x1) == VT_I2 && V_I2(&x1) == 0 && y2 == c.y2, "Rahmen leaves its arguments as they were");
        VariantClear(&c.y1);
    }
    const auto& all = hostLog().reports;
    bool firstOnlyOnce = !all.empty() && all.front().firstReport;
    for (std::size_t i = 1; i < all.size(); ++i) firstOnlyOnce = firstOnlyOnce && !all[i].firstReport;
    check(firstOnlyOnce, "only the first report of the messenger is flagged as the first");
    if (!all.empty())
        std::printf("    first report: %g \"%s\" from \"%s\"\n", all.front().number,
                    narrow(all.front().description.c_str()).c_str(), narrow(all.front().source.c_str()).c_str());
}

void withoutHostServices() {
    standardHost();
    RegisteredHost host(Components{false, false, true});
    IDispatch* control = createControl();
    bool all429 = true;
    for (const Report& r : hostLog().reports) all429 = all429 && r.number == 429;
    // Each statement that needs an absent component reports it once, naming the control that is missing.
    const std::wstring start = L"UserControl_Initialize ";
    const std::vector<std::wstring> expected = {
        start + L"Sorvanel",                 // 2: the name announced
        start + L"Sorvanel",                 // 3: the machine number
        start + FooterProgId,                // 5: the exit key's function number
        L"HoleAufloesung Sorvanel",          // the resolution
        L"HoleAufloesung Sorvanel",          // Arabic or not
        start + FooterProgId,                // 12 to 14: placing the three controls
        start + HeaderProgId,
        start + LabelProgId,
        start + L"Sorvanel",                 // 20: the background parameter
    };
    check(reportLines(hostLog().reports) == expected && all429,
          "with neither the host's services nor its controls start-up reports 429 once for each step that needs "
          "one, and runs to its end");
    for (const Report& r : hostLog().reports)
        std::printf("    report: %g %s %s\n", r.number, narrow(r.procedure.c_str()).c_str(),
                    narrow(r.source.c_str()).c_str());
    if (control) control->Release();
    check(hostLog().closeCalls == 1, "teardown closes the messenger once");
}

}  // namespace

int dispatch(const std::wstring&) {
    // First: the module keeps the services it once created for the rest of the process.
    withoutHostServices();
    {
        standardHost();
        RegisteredHost host;
        IDispatch* control = createControl();
        if (control) {
            startUpTalksToTheHost(control);
            zeichneLappenSteps(control);
            rahmenFailures(control);
            check(idOf(control, L"NoSuchMember") == DISPID_UNKNOWN, "an unknown name has no dispatch identifier");
            control->Release();
            check(hostLog().closeCalls == 1, "teardown after reports calls CloseMe once");
        }
    }
    return summary();
}

}  // namespace wine_test
