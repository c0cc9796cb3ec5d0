/*
 * Runs the exit countdown behind footer key 11. Pressing the key shows the number and starts the
 * countdown timer while the cloth animation is stopped; each tick lowers CountdownValue, and the
 * tick that reaches zero asks the host to execute the exit function. Releasing the key hides the
 * number, puts the value back to 3 and resumes the animation, so a release before zero leaves the
 * host uncalled.
 */
#include "automation/conversions.h"
#include "automation/numbers.h"
#include "errors/reporting.h"
#include "module.h"
#include "panel/sorvanel.h"

namespace sorvanel {
namespace {
constexpr std::uint8_t ExitKey = 11;
}

// Machine 2 gives 2 × 100 + 1000 + 11 = 1211; even machine 255 gives 26511, which still fits 16
// bits.
std::int16_t Sorvanel::exitFunctionNumber() const {
    return add16(add16(mul16(MachineNumber, 100), 1000), ExitKey);
}

void Sorvanel::setKeyCode(std::uint8_t key, std::int16_t code) {
    const Variant index[] = {key};
    Fußzeile().put("TasteCode", index, code);
}

void Sorvanel::Fußzeile_TasteMouseDown(std::int16_t& Index) {
    Reporting proc(module_, "Fußzeile_TasteMouseDown");
    if (!proc.condition([&] { return Index == ExitKey; })) return;
    proc.statement([&] { Countdown().setCaption(numberText(std::int32_t{CountdownValue})); });
    proc.statement([&] { Countdown().setVisible(true); });
    proc.statement([&] { CountdownTimer().setEnabled(true); });
    proc.statement([&] { Lappen().setVisible(false); });
    proc.statement([&] { TimerLappen().setEnabled(false); });
}

void Sorvanel::Fußzeile_TasteMouseUP(std::int16_t& Index) {
    Reporting proc(module_, "Fußzeile_TasteMouseUP");
    if (!proc.condition([&] { return Index == ExitKey; })) return;
    proc.statement([&] { Countdown().setVisible(false); });
    proc.statement([&] { CountdownValue = 3; });
    proc.statement([&] { Countdown().setCaption(numberText(std::int32_t{CountdownValue})); });
    proc.statement([&] { CountdownTimer().setEnabled(false); });
    proc.statement([&] { setKeyCode(ExitKey, 0); });
    proc.statement([&] { TimerLappen().setEnabled(true); });
    proc.statement([&] { Lappen().setVisible(true); });
}

void Sorvanel::Timer_Timer() {
    Reporting proc(module_, "Timer_Timer");
    proc.statement([&] { CountdownValue = sub16(CountdownValue, 1); });
    if (proc.condition([&] { return CountdownValue < 0; })) proc.statement([&] { CountdownValue = 0; });
    proc.statement([&] { Countdown().setCaption(numberText(std::int32_t{CountdownValue})); });
    if (proc.condition([&] { return CountdownValue == 0; })) {
        // With 100 here the next tick lands on 99 and takes the other branch; left at 0, the value
        // would drop to -1, be clamped to 0 and execute the function again on every tick.
        proc.statement([&] { CountdownValue = 100; });
        proc.statement([&] { setKeyCode(ExitKey, exitFunctionNumber()); });
        proc.statement([&] { module_.hostService().ExecuteFunction(exitFunctionNumber()); });
    } else {
        proc.statement([&] { setKeyCode(ExitKey, 0); });
    }
}

}  // namespace sorvanel
