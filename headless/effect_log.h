#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "automation/variant.h"
#include "headless/followers.h"
#include "panel/element_table.h"

namespace sorvanel {

// One effect of the control on its world, in the order it happened.
struct Effect {
    enum class Kind { Put, Call, Create, MessageBox, Draw, Tick, Event, LastResort, Dump };
    Kind kind;
    std::string target;             // "Lappen.Left", "HostService.ExecuteFunction", "line", "TimerLappen", "press"
    std::optional<int> index;       // indexed properties and key events
    Variant value;                  // the value written, or a call's result
    bool returns = false;           // calls: the method gives a result, which may be Empty
    std::vector<Variant> args;      // a call's arguments
    std::optional<std::int32_t> failed;  // the failure number when the operation failed
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // strokes
    Color color = 0;
    bool persistent = false;
    std::int64_t time = 0;          // ticks: the clock in ms
    std::string text;               // message boxes, last-resort lines, dumps (as JSON)

    // One JSON object on one line.
    std::string toJson() const;
};

// Every effect in order. Recording can be switched off where only speed matters.
class EffectLog {
public:
    bool recording() const { return recording_; }
    void setRecording(bool on) {
        recording_ = on;
        followers.tell();
    }
    // Told whenever recording is switched.
    Followers followers;

    // false: each effect only goes to onAdd and none is kept, so that a host that prints
    // them as they come holds no more memory after a wait of a day than after one tick.
    bool keep = true;
    // Sees each recorded effect as it happens, for a host that prints them as they come.
    std::function<void(const Effect&)> onAdd;

    void add(Effect effect) {
        if (!recording_) return;
        if (onAdd) onAdd(effect);
        if (keep) effects_.push_back(std::move(effect));
    }
    const std::vector<Effect>& effects() const { return effects_; }
    std::size_t size() const { return effects_.size(); }
    void clear() { effects_.clear(); }

    // The effects of one kind, and of one target when it is given.
    std::vector<Effect> of(Effect::Kind kind, const std::string& target = {}) const;

private:
    bool recording_ = true;
    std::vector<Effect> effects_;
};

}  // namespace sorvanel
