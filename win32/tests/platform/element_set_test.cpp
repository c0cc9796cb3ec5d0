// The panel's container on Windows, without a container around the control: the
// element set every platform shares, the host's controls plugged into it, and the
// failures of an element or a host control that is not there.
#include <windows.h>
#include <objbase.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "automation/failure.h"
#include "platform/container.h"
#include "win32/com/module_state.h"
#include "win32/com/text.h"
#include "win32/platform/panel_view.h"
#include "win32/tests/platform/check.h"

using namespace sorvanel;
using namespace sorvanel::win32;

using namespace platform_test;

namespace {

struct NoEvents : PanelEvents {
    void timerTick(ElementName) override {}
    void panelResized() override {}
    void keyDown(std::int16_t&) override {}
    void keyUp(std::int16_t&) override {}
};

}  // namespace

// element-set-test absent|present: whether the host's controls are registered (the host kit).
int wmain(int argc, wchar_t** argv) {
    const std::wstring hostControls = argc == 2 ? argv[1] : L"";
    if (hostControls != L"absent" && hostControls != L"present") {
        std::fprintf(stderr, "usage: sorvanel-win32-platform-test absent|present\n");
        return 2;
    }
    if (FAILED(OleInitialize(nullptr))) return 1;
    ModuleState::setInstance(GetModuleHandleW(nullptr));
    {
        NoEvents events;
        PanelView view(events);
        Container& c = view.container();

        const struct {
            ElementId id;
            std::int32_t number;
        } missing[] = {
            {{ElementName::SauberBlasen, 6}, err::ControlArrayElementMissing},
            {{ElementName::Lappen, 0}, err::ControlArrayElementMissing},
            {{ElementName::SauberBlasen}, err::ObjectNotSet},
        };
        for (const auto& m : missing) {
            const std::string name = displayName(m.id);
            check(outcomeOf([&] { c.image(m.id); }).number == m.number, name + " as an image fails with " +
                                                                           std::to_string(m.number));
            check(outcomeOf([&] { c.element(m.id); }).number == m.number, name + " by name fails with " +
                                                                             std::to_string(m.number));
        }
        check(outcomeOf([&] { c.image({ElementName::Lappen}).setLeft(100); }).number == 0, "the cloth is an image");
        check(outcomeOf([&] { c.label({ElementName::Lappen}); }).number == err::TypeMismatch,
              "the cloth as a label is a type mismatch");
        check(outcomeOf([&] { c.element({ElementName::Countdown}).put("Caption", std::string("2")); }).number == 0,
              "the countdown takes its caption by name");

        // The host's controls answer for their elements; one that is not registered fails
        // every use with the failure of its creation, under its ProgID.
        const struct {
            ElementName name;
            const wchar_t* progId;
        } outside[] = {
            {ElementName::Header, L"PlevoHeader.Header"},
            {ElementName::Fußzeile, L"PlevoFu\u00dfzeile.Fu\u00dfzeile"},
            {ElementName::Überschrift, L"ZEZLanguageLib.ZEZIndex"},
        };
        for (const auto& o : outside) {
            const std::string name(nameOf(o.name));
            const Outcome got = outcomeOf([&] { c.element({o.name}).get("Left"); });
            if (hostControls == L"present") {
                check(got.number == 0, name + ": its control is there and keeps its place");
            } else {
                check(got.number == err::CannotCreateObject && got.source == narrow(o.progId),
                      name + ": absent, fails with 429 from " + narrow(o.progId) + " (got " +
                          std::to_string(got.number) + " from " + got.source + ")");
            }
        }
        if (hostControls == L"present") {
            // Each edge comes down to its own pixel: 1204.8 and 1947.2 twips are 80.32 and 129.81
            // pixels, so the bar covers 80 to 130, 50 pixels, where its width alone would round to 49.
            Dispatch& header = c.element({ElementName::Header});
            header.put("Left", 1204.8f);
            header.put("Width", 742.4f);
            HWND window = FindWindowExW(view.window(), nullptr, L"SorvanelOutsideControl", L"PlevoHeader.Header");
            RECT r{};
            if (window) {
                GetWindowRect(window, &r);
                MapWindowPoints(nullptr, view.window(), reinterpret_cast<POINT*>(&r), 2);
            }
            check(window && r.left == 80 && r.right == 130,
                  "the header bar's window covers pixels 80 to 130 (got " + std::to_string(r.left) + " to " +
                      std::to_string(r.right) + ")");
        }
        view.close();
    }
    OleUninitialize();
    return summary();
}
