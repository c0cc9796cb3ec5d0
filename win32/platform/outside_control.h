#pragma once

#include <windows.h>
#include <oaidl.h>

#include <memory>
#include <optional>
#include <string>

#include "automation/dispatch.h"
#include "automation/failure.h"
#include "win32/com/object.h"
#include "panel/element_table.h"
#include "win32/platform/com_dispatch.h"

namespace sorvanel::win32 {

// One of the host's own controls on the panel (header bar, footer key bar, language
// label), created by its ProgID and hosted in a child window of the panel. As a form's
// extender does, it keeps the control's place itself, Left, Top, Width and Height in
// twips and Visible, and moves the child window to it; every other member goes to the
// control by name. A control that cannot be created leaves the failure of its creation,
// which every use of it then raises.
class OutsideControl : public Dispatch {
public:
    OutsideControl(const ElementSettings& settings, std::wstring progId, HWND panel, float twipsPerPixelX,
                   float twipsPerPixelY);
    ~OutsideControl() override;
    OutsideControl(const OutsideControl&) = delete;
    OutsideControl& operator=(const OutsideControl&) = delete;

    const ElementSettings& settings() const { return settings_; }
    const std::wstring& progId() const { return progId_; }
    bool present() const { return !absent_; }
    // Throws the failure of the creation when the control is not there.
    OutsideControl& require();
    IUnknown* control() const { return control_.get(); }
    HWND window() const { return window_; }

    std::string className() override;
    Variant get(std::string_view member, std::span<const Variant> args = {}) override;
    void put(std::string_view member, std::span<const Variant> args, const Variant& value) override;
    Variant call(std::string_view method, std::span<Variant> args) override;
    using Dispatch::put;

    // Draws the control where it stands, for a picture of the whole panel.
    void draw(HDC dc) const;
    // The child window and the control go; what is left fails like an absent control.
    void destroy();
    // The panel's window went with its children; the control stays without a window.
    void windowGone() { window_ = nullptr; }

private:
    void create(HWND panel);
    void applyStoredSettings();
    void place();
    RECT pixelRect() const;

    const ElementSettings& settings_;
    std::wstring progId_;
    float twipsPerPixelX_, twipsPerPixelY_;
    float left_, top_, width_, height_;
    bool visible_;
    std::optional<Failure> absent_;
    com::Ref<IUnknown> control_;
    com::Ref<IUnknown> site_;
    std::unique_ptr<ComDispatch> members_;
    HWND window_ = nullptr;
};

// Removes the child windows' class when the module is unloaded.
void unregisterOutsideControlClass();

}  // namespace sorvanel::win32
