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

// Creates the control directly in this process, without a container or window. The caller owns the
// returned reference and must release it while the test host is still registered.
IDispatch* createControl() {
    IDispatch* control = nullptr;
    const HRESULT hr =
        CoCreateInstance(CLSID_Sorvanel, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&control));
    check(SUCCEEDED(hr) && control, "the control is created: " + hex(hr));
    return control;
}

// The HRESULT is not looked at: an unknown name shows as DISPID_UNKNOWN, which is also the value
// the identifier starts with.
DISPID idOf(IDispatch* control, const wchar_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    control->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    return id;
}

// COM expects positional arguments last to first, so the caller fills the vector in reverse: for
// Rahmen(X1, Y1, X2, Y2) index 0 is Y2 and index 3 is X1. No result is requested.
HRESULT callByName(IDispatch* control, const wchar_t* name, std::vector<VARIANT>& reversedArgs) {
    DISPPARAMS params{reversedArgs.data(), nullptr, static_cast<UINT>(reversedArgs.size()), 0};
    EXCEPINFO info{};
    UINT bad = 0;
    return control->Invoke(idOf(control, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                           &info, &bad);
}

// Holds just a pointer, so the target must outlive the call and stays the caller's to clear. A
// null target is allowed and makes one of the bad calls further down.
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
// Unlike the numeric helpers this one allocates a string, so whoever holds the result must
// VariantClear it.
VARIANT text(const wchar_t* value) { VARIANT v; VariantInit(&v); V_VT(&v) = VT_BSTR; V_BSTR(&v) = SysAllocString(value); return v; }

// One call of Rahmen and the reports it must cause. The number applies to every report of the call
// and has no effect when none are expected.
struct RahmenCase {
    const char* what;
    VARIANT y1;
    short y2;
    std::size_t reports;
    double number;
};

// Must run straight after the control is created, while the log holds nothing but the start-up.
// The whole list is compared, so an extra, missing or swapped call fails the check.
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
    // The type matches what ComParameterService::SetParameter builds: a reference to a Variant,
    // which lets the host write back.
    check(hostLog().setParameterType == (VT_BYREF | VT_VARIANT), "the name goes to the host as a reference");
    check(otherReports().empty(), "start-up reports nothing but the host's own controls, which are absent here");

    IOleObject* object = nullptr;
    // Starts at zero, so a missing IOleObject or a failed GetExtent also fails the size check.
    // Worked out, 1024 * 15 = 15360 twips, times 2540 / 1440 is 27093.3, cut to 27093; 768 * 15 =
    // 11520 twips give exactly 20320.
    SIZEL extent{};
    if (SUCCEEDED(control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) {
        object->GetExtent(DVASPECT_CONTENT, &extent);
        object->Release();
    }
    // 1024 x 768 pixels at 15 twips per pixel, in HIMETRIC.
    check(extent.cx == 27093 && extent.cy == 20320,
          "the panel measures 1024 x 768 pixels: " + std::to_string(extent.cx) + " x " + std::to_string(extent.cy));
}

// Needs a control on which no step has run yet, because the first frame must still show plain back
// colour in the middle. It must also come before rahmenFailures, whose reports would break the
// last check here.
void zeichneLappenSteps(IDispatch* control) {
    const Frame before = drawControl(control, 1024, 768);
    check(before.drawn && before.at(512, 400) == BackColour, "before the first step the middle is plain back colour");
    std::vector<VARIANT> none;
    check(SUCCEEDED(callByName(control, L"ZeichneLappen", none)), "ZeichneLappen called by name");
    const Frame first = drawControl(control, 1024, 768);
    const int shown = differingPixels(before, first);
    // The threshold is far below the frame's 786432 pixels but well above a few stray ones, so it
    // proves that something sizeable appeared without fixing its exact shape.
    check(shown > 2000, "the first step shows the cloth and the bubbles: " + std::to_string(shown) + " pixels changed");
    callByName(control, L"ZeichneLappen", none);
    const Frame second = drawControl(control, 1024, 768);
    const int moved = differingPixels(first, second);
    check(moved > 0, "the next step moves the cloth: " + std::to_string(moved) + " pixels changed");
    check(otherReports().empty(), "the steps report nothing");
}

// Rahmen answers a failing stroke with a report to the messenger and still returns success, so
// each case checks the HRESULT and the reports separately.
void rahmenFailures(IDispatch* control) {
    // The numbers are Visual Basic's: 94 for invalid use of Null, 13 for type mismatch and 6 for
    // overflow. In the third case -32768 - 15 = -32783 lies below the 16-bit minimum of -32768.
    RahmenCase cases[] = {
        {"a null Y1 fails the five strokes that use it", null(), 10271, 5, 94},
        {"a Y1 that is no number fails the same five", text(L"abc"), 10271, 5, 13},
        {"a Y2 whose Y2 - 15 overflows fails strokes 2 and 4", r4(1676.25f), -32768, 2, 6},
        {"a whole rectangle draws without a failure", r4(1676.25f), 10271, 0, 0},
    };
    for (RahmenCase& c : cases) {
        // The log keeps growing over the cases, so the reports of this call are those from this
        // index on.
        const std::size_t before = hostLog().reports.size();
        VARIANT x1 = i2(0), x2 = r4(15360.0f);
        short y2 = c.y2;
        VARIANT y2Ref;
        VariantInit(&y2Ref);
        V_VT(&y2Ref) = VT_BYREF | VT_I2;
        V_I2REF(&y2Ref) = &y2;
        // Last argument first: Y2, X2, Y1, X1. The variables are locals of this turn of the loop
        // and outlive the call.
        std::vector<VARIANT> args = {y2Ref, byReference(&x2), byReference(&c.y1), byReference(&x1)};
        const HRESULT hr = callByName(control, L"Rahmen", args);
        const std::vector<Report> got(hostLog().reports.begin() + static_cast<long>(before), hostLog().reports.end());
        bool named = true;
        for (const Report& r : got)
            named = named && r.procedure == L"Rahmen" && r.number == c.number && r.argumentTypesRight;
        check(SUCCEEDED(hr) && got.size() == c.reports && named,
              std::string("Rahmen by name: ") + c.what + " (" + std::to_string(got.size()) + " reports)");
        check(V_VT(&x1) == VT_I2 && V_I2(&x1) == 0 && y2 == c.y2, "Rahmen leaves its arguments as they were");
        // Frees the string of the "abc" case; for the other types it only empties the Variant.
        VariantClear(&c.y1);
    }
    const auto& all = hostLog().reports;
    // Looks at the whole log and not just one case, so the flag must not come back with a later
    // call. An empty log fails as well.
    bool firstOnlyOnce = !all.empty() && all.front().firstReport;
    for (std::size_t i = 1; i < all.size(); ++i) firstOnlyOnce = firstOnlyOnce && !all[i].firstReport;
    check(firstOnlyOnce, "only the first report of the messenger is flagged as the first");
    if (!all.empty())
        std::printf("    first report: %g \"%s\" from \"%s\"\n", all.front().number,
                    narrow(all.front().description.c_str()).c_str(), narrow(all.front().source.c_str()).c_str());
}

// What a caller sees of one Invoke. argError starts as ~0u, which no real index equals, so that
// value means that Invoke blamed no argument. The defaulted comparison covers all three members.
struct Outcome {
    HRESULT hr = S_OK;
    UINT argError = ~0u;
    std::size_t reports = 0;
    bool operator==(const Outcome&) const = default;
};

// The cast prints an untouched argError as -1 instead of 4294967295.
std::string shown(const Outcome& o) {
    return hex(o.hr) + " at " + std::to_string(static_cast<int>(o.argError)) + ", " + std::to_string(o.reports) +
           " reports";
}

// Takes the parameters as they are, broken ones included, so that the bad calls and the good ones
// share one path. Reports are counted as the growth of the log during the call.
Outcome invokeRahmen(IDispatch* control, DISPPARAMS& params) {
    Outcome o;
    const std::size_t before = hostLog().reports.size();
    EXCEPINFO info{};
    o.hr = control->Invoke(idOf(control, L"Rahmen"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                           &info, &o.argError);
    // The strings in an EXCEPINFO belong to the caller. SysFreeString accepts null, so nothing
    // needs testing when Invoke set none.
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    o.reports = hostLog().reports.size() - before;
    return o;
}

// Y2 as the argument it is given, after X1 = 0, Y1 = 1676.25 and X2 = 15360 by reference.
Outcome rahmenWithY2(IDispatch* control, VARIANT y2) {
    // Fresh variables for each call, so nothing written through a reference can reach the next
    // one.
    VARIANT x1 = i2(0), y1 = r4(1676.25f), x2 = r4(15360.0f);
    std::vector<VARIANT> args = {y2, byReference(&x2), byReference(&y1), byReference(&x1)};
    DISPPARAMS params{args.data(), nullptr, 4, 0};
    return invokeRahmen(control, params);
}

// The target is not read here, so null is accepted; the bad calls use that.
VARIANT i2Reference(short* target) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BYREF | VT_I2;
    V_I2REF(&v) = target;
    return v;
}

VARIANT i4(long value) { VARIANT v; VariantInit(&v); V_VT(&v) = VT_I4; V_I4(&v) = value; return v; }

// Which part of an otherwise good Rahmen call is broken: the argument array, the named identifiers
// or a single argument.
enum class Spoiled { Array, NamedIds, Argument };

struct BadCallCase {
    const char* what;
    Spoiled spoiled;
    UINT badArgument;  // its index in rgvarg, or ~0u for the whole call
    VARIANT replacement;
    HRESULT expected;
};

// Each bad call is answered with an error, not passed on to the dispatcher, which would follow its pointers.
void badCallsAreRefused(IDispatch* control) {
    // A Variant with a valid type but a null pointer inside. Reached through byReference it puts
    // the fault at the second level, where a check of the outer pointer alone would not find it.
    VARIANT danglingR4;
    VariantInit(&danglingR4);
    V_VT(&danglingR4) = VT_BYREF | VT_R4;
    V_R4REF(&danglingR4) = nullptr;
    // The argument indices follow the reversed order: 0 is Y2, 2 is Y1 and 3 is X1. For the two
    // faults of the whole call ~0u says that argError must stay untouched.
    BadCallCase cases[] = {
        {"four arguments without their array", Spoiled::Array, ~0u, {}, E_INVALIDARG},
        {"a named argument without its identifier", Spoiled::NamedIds, ~0u, {}, E_INVALIDARG},
        {"X1 a reference to no Variant", Spoiled::Argument, 3, byReference(nullptr), DISP_E_TYPEMISMATCH},
        {"Y1 a reference to a Variant that refers to nothing", Spoiled::Argument, 2, byReference(&danglingR4),
         DISP_E_TYPEMISMATCH},
        {"Y2 a 16-bit reference to nothing", Spoiled::Argument, 0, i2Reference(nullptr), DISP_E_TYPEMISMATCH},
        {"Y2 a Variant reference to nothing", Spoiled::Argument, 0, byReference(nullptr), DISP_E_TYPEMISMATCH},
    };
    for (BadCallCase& c : cases) {
        VARIANT x1 = i2(0), y1 = r4(1676.25f), x2 = r4(15360.0f);
        short y2 = 10271;
        std::vector<VARIANT> args = {i2Reference(&y2), byReference(&x2), byReference(&y1), byReference(&x1)};
        DISPPARAMS params{args.data(), nullptr, 4, 0};
        if (c.spoiled == Spoiled::Array) params.rgvarg = nullptr;
        // Claims one named argument while the pointer to the identifiers stays null.
        if (c.spoiled == Spoiled::NamedIds) params.cNamedArgs = 1;
        // params already points at the vector's storage. Assigning an element does not move it, so
        // the call sees the replacement.
        if (c.spoiled == Spoiled::Argument) args[c.badArgument] = c.replacement;
        const Outcome got = invokeRahmen(control, params);
        // Zero reports are part of the expectation: a refused call must not have started drawing
        // strokes.
        const Outcome expected{c.expected, c.badArgument, 0};
        check(got == expected, std::string("a bad call is refused: ") + c.what + ": " + shown(got));
    }
    std::vector<VARIANT> none;
    check(SUCCEEDED(callByName(control, L"ZeichneLappen", none)), "the control goes on after the bad calls");
}

// The outcome expected when the value comes through a variable; the direct call is compared with
// it in the loop.
struct VariableY2Case {
    const char* what;
    VARIANT value;
    Outcome expected;
};

// A script passes its variable Y2 as a reference to a Variant: taken as the dispatcher takes the same value given
// directly, and the variable is left as it was.
void variableY2(IDispatch* control) {
    // Two kinds of overflow are told apart. -32768 fits 16 bits, so the call runs and Y2 - 15
    // fails inside it with two reports; 40000 is above 32767, so the call itself fails at argument
    // 0 and reports nothing.
    VariableY2Case cases[] = {
        {"a whole number", i4(10271), {S_OK, ~0u, 0}},
        {"a number whose Y2 - 15 overflows fails strokes 2 and 4", i4(-32768), {S_OK, ~0u, 2}},
        {"a text of digits", text(L"12"), {S_OK, ~0u, 0}},
        {"a number beyond 16 bits", i4(40000), {DISP_E_OVERFLOW, 0, 0}},
        {"a text that is no number", text(L"abc"), {DISP_E_TYPEMISMATCH, 0, 0}},
    };
    for (VariableY2Case& c : cases) {
        VARIANT variable;
        VariantInit(&variable);
        // A deep copy: a text gets its own string, so c.value remains an independent original to
        // compare with, and both are cleared at the end.
        VariantCopy(&variable, &c.value);
        const Outcome byVariable = rahmenWithY2(control, byReference(&variable));
        const Outcome direct = rahmenWithY2(control, c.value);
        // The index of the bad argument is compared for the variable only; for the direct call the
        // HRESULT and the number of reports must agree.
        check(byVariable == c.expected && byVariable.hr == direct.hr && byVariable.reports == direct.reports,
              std::string("Rahmen with a variable Y2, ") + c.what + ": " + shown(byVariable) + ", given directly " +
                  shown(direct));
        // The type is compared as well, since a variable changed from the text "12" to the number
        // 12 would not be as it was.
        check(V_VT(&variable) == V_VT(&c.value) && VarCmp(&variable, &c.value, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ,
              std::string("the variable stays as it was: ") + c.what);
        VariantClear(&variable);
        VariantClear(&c.value);
    }
    // The same overflow as above, now through a reference to a short in place of a Variant.
    short y2 = -32768;
    check(rahmenWithY2(control, i2Reference(&y2)) == Outcome{S_OK, ~0u, 2},
          "a 16-bit reference still goes straight through");
}

// A class factory asked for an interface the control lacks makes nothing start: the panel's start-up talks to the host.
void wrongInterfaceStartsNothing() {
    // The check on the empty log needs it to start empty, so the host is set up before anything is
    // created.
    standardHost();
    RegisteredHost host;
    IUnknown* none = nullptr;
    const HRESULT hr = CoCreateInstance(CLSID_Sorvanel, nullptr, CLSCTX_INPROC_SERVER, IID_IClassFactory,
                                        reinterpret_cast<void**>(&none));
    check(hr == E_NOINTERFACE && none == nullptr && hostLog().calls.empty(),
          "a creation for an interface the control lacks fails before its start-up: " + hex(hr) + ", " +
              std::to_string(hostLog().calls.size()) + " host calls");
    // The counterpart that gives the first check its meaning: with the same host a good creation
    // does leave calls in the log, so the empty log was not due to an unreachable host.
    IDispatch* control = createControl();
    check(!hostLog().calls.empty(), "the same creation for IDispatch runs the start-up");
    if (control) control->Release();
}

void withoutHostServices() {
    standardHost();
    // Only the messenger is left registered, so the start-up's failures can still be received and
    // counted.
    RegisteredHost host(Components{false, false, true});
    IDispatch* control = createControl();
    bool all429 = true;
    for (const Report& r : hostLog().reports) all429 = all429 && r.number == 429;
    // Number 429 is Visual Basic's error for a component that cannot be created. The lines are
    // compared as a whole, so a repeated or missing report fails too.
    check(reportLines(hostLog().reports) == startUpWithoutServicesOrControls() && all429,
          "with neither the host's services nor its controls start-up reports 429 once for each step that needs "
          "one, and runs to its end");
    for (const Report& r : hostLog().reports)
        std::printf("    report: %g %s %s\n", r.number, narrow(r.procedure.c_str()).c_str(),
                    narrow(r.source.c_str()).c_str());
    if (control) control->Release();
    // Checked after the release, because the messenger is closed when the control is torn down.
    check(hostLog().closeCalls == 1, "teardown closes the messenger once");
}

}  // namespace

// Runs the groups in a fixed order, since they share the module and the host's log, and returns
// the exit code for the whole command.
int dispatch(const std::wstring&) {
    // First: the module keeps the services it once created for the rest of the process.
    withoutHostServices();
    {
        // The host lives in this block, so its registration ends before
        // wrongInterfaceStartsNothing makes its own.
        standardHost();
        RegisteredHost host;
        IDispatch* control = createControl();
        if (control) {
            startUpTalksToTheHost(control);
            zeichneLappenSteps(control);
            rahmenFailures(control);
            badCallsAreRefused(control);
            variableY2(control);
            check(idOf(control, L"NoSuchMember") == DISPID_UNKNOWN, "an unknown name has no dispatch identifier");
            control->Release();
            check(hostLog().closeCalls == 1, "teardown after reports calls CloseMe once");
        }
    }
    wrongInterfaceStartsNothing();
    return summary();
}

}  // namespace wine_test
