#pragma once

#include <cstdint>
#include <string>

#include "automation/variant.h"
#include "panel/element_table.h"
#include "platform/container.h"
#include "platform/element_set.h"

namespace sorvanel {

class Module;
class Reporting;

// The panel's public dispatch interface, as hosts and its own timer call it.
class SorvanelInterface {
public:
    virtual ~SorvanelInterface() = default;
    virtual void Rahmen(Variant& X1, Variant& Y1, Variant& X2, std::int16_t& Y2) = 0;
    virtual void ZeichneLappen() = 0;
};

// The panel: the full-screen control the host shows while the operator wipes the screen.
class Sorvanel : public SorvanelInterface {
public:
    Sorvanel(Module& module, Container& container);

    // Lifecycle, as the container delivers it.
    void UserControl_Initialize();
    void UserControl_Resize();
    void UserControl_Show();
    void UserControl_Terminate();

    // Element events.
    void TimerLappen_Timer();
    void Timer_Timer();
    void Fußzeile_TasteMouseDown(std::int16_t& Index);
    void Fußzeile_TasteMouseUP(std::int16_t& Index);

    // Public methods.
    void Rahmen(Variant& X1, Variant& Y1, Variant& X2, std::int16_t& Y2) override;
    void ZeichneLappen() override;

    // A platform that wraps the panel in an object of its own (a COM object, say)
    // lets the panel's own calls of its public methods go through that wrapper.
    void setPublicInterface(SorvanelInterface* face) { public_ = face ? face : this; }

    // The panel's state, in its declared order.
    std::int16_t CountdownValue = 0;
    std::int16_t WipeRadius = 0;
    std::int16_t WipeAngle = 0;
    std::int16_t WipeCenterX = 0;
    std::int16_t WipeCenterY = 0;
    std::uint8_t MachineNumber = 0;
    std::string OcxName;

private:
    Surface& UserControl() { return container_.surface(); }
    Image& Lappen() { return image({ElementName::Lappen}); }
    Image& SauberBlasen(int index) { return image({ElementName::SauberBlasen, index}); }
    Label& Countdown() { return label({ElementName::Countdown}); }
    Timer& TimerLappen() { return timer({ElementName::TimerLappen}); }
    Timer& CountdownTimer() { return timer({ElementName::Timer}); }
    Dispatch& Fußzeile() { return container_.element({ElementName::Fußzeile}); }

    // Where the container is the element set that every platform keeps, its typed
    // reaches are called directly: they cost a step least.
    Image& image(ElementId id) { return elements_ ? elements_->image(id) : containerImage(id); }
    Label& label(ElementId id) { return elements_ ? elements_->label(id) : containerLabel(id); }
    Timer& timer(ElementId id) { return elements_ ? elements_->timer(id) : containerTimer(id); }
    Image& containerImage(ElementId id);
    Label& containerLabel(ElementId id);
    Timer& containerTimer(ElementId id);

    void placeElements(Reporting& proc);
    void paintBackground(Reporting& proc);
    void setKeyCode(std::uint8_t key, std::int16_t code);
    std::int16_t exitFunctionNumber() const;

    static constexpr std::uint8_t ExitKey = 11;

    Module& module_;
    Container& container_;
    ElementSet* const elements_;  // the container, where it is the element set
    SorvanelInterface* public_ = this;
};

}  // namespace sorvanel
