/*
 * Advances the exit countdown by one tick. From 3 the ticks show 2, 1 and 0, and the third gives
 * the exit key its function number and asks the host to execute it; other ticks set the key's code
 * to 0.
 */
#include "automation/conversions.h"
#include "automation/numbers.h"
#include "errors/reporting.h"
#include "module.h"
#include "panel/sorvanel.h"

namespace sorvanel {

std::int16_t Sorvanel::exitFunctionNumber() const {
    return add16(add16(mul16(MachineNumber, 100), 1000), ExitKey);
}

void Sorvanel::Timer_Timer() {
    Reporting proc(module_, "Timer_Timer");
    proc.statement([&] { CountdownValue = sub16(CountdownValue, 1); });
    if (proc.condition([&] { return CountdownValue < 0; })) proc.statement([&] { CountdownValue = 0; });
    proc.statement([&] { Countdown().setCaption(numberText(std::int32_t{CountdownValue})); });
    if (proc.condition([&] { return CountdownValue == 0; })) {
        // Moves the value off zero so that the next tick does not execute the function again.
        proc.statement([&] { CountdownValue = 100; });
        proc.statement([&] { setKeyCode(ExitKey, exitFunctionNumber()); });
        proc.statement([&] { module_.hostService().ExecuteFunction(exitFunctionNumber()); });
    } else {
        proc.statement([&] { setKeyCode(ExitKey, 0); });
    }
}

}  // namespace sorvanel
