#pragma once

#include <windows.h>
#include <ocidl.h>

#include <cstdint>
#include <string>

#include "win32/com/event_sink.h"

namespace sorvanel::win32 {

// Where the footer key bar's presses and releases go.
class KeyEvents {
public:
    virtual ~KeyEvents() = default;
    virtual void keyDown(std::int16_t& key) = 0;
    virtual void keyUp(std::int16_t& key) = 0;
};

// Our sink on the footer key bar's default event interface. TasteMouseDown and
// TasteMouseUP, found by name in the bar's class description, go to the key events;
// the bar's other events are taken and left unanswered.
class FooterEvents final : public com::EventSink<FooterEvents> {
public:
    explicit FooterEvents(KeyEvents& keys) : keys_(&keys) {}

    // Advises the sink on the bar; on failure says why and leaves nothing connected.
    bool connect(IUnknown* bar, std::string& why);
    // Unadvises, and drops the key events, so that a late event reaches nobody.
    void disconnect();

    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override;

private:
    KeyEvents* keys_;
    DISPID down_ = DISPID_UNKNOWN;
    DISPID up_ = DISPID_UNKNOWN;
};

}  // namespace sorvanel::win32
