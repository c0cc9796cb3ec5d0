/*
 * Switches the panel between wiping and counting as footer key 11 goes down and up. Both handlers
 * ignore other keys, and the release also sets the countdown back for the next press.
 */
#include "automation/conversions.h"
#include "errors/reporting.h"
#include "module.h"
#include "panel/sorvanel.h"

namespace sorvanel {

void Sorvanel::Fußzeile_TasteMouseDown(std::int16_t& Index) {
    Reporting proc(module_, "Fußzeile_TasteMouseDown");
    if (!proc.condition([&] { return Index == ExitKey; })) return;
    proc.statement([&] { Countdown().setCaption(numberText(std::int32_t{CountdownValue})); });
    proc.statement([&] { Countdown().setVisible(true); });
    proc.statement([&] { CountdownTimer().setEnabled(true); });
    proc.statement([&] { Lappen().setVisible(false); });
    // Each animation step ends by showing the cloth, so it stays hidden only while this timer is
    // off.
    proc.statement([&] { TimerLappen().setEnabled(false); });
}

void Sorvanel::Fußzeile_TasteMouseUP(std::int16_t& Index) {
    Reporting proc(module_, "Fußzeile_TasteMouseUP");
    if (!proc.condition([&] { return Index == ExitKey; })) return;
    proc.statement([&] { Countdown().setVisible(false); });
    // Reset before the caption is written, so that the hidden label holds 3 as well.
    proc.statement([&] { CountdownValue = 3; });
    proc.statement([&] { Countdown().setCaption(numberText(std::int32_t{CountdownValue})); });
    proc.statement([&] { CountdownTimer().setEnabled(false); });
    proc.statement([&] { setKeyCode(ExitKey, 0); });
    proc.statement([&] { TimerLappen().setEnabled(true); });
    proc.statement([&] { Lappen().setVisible(true); });
}

}  // namespace sorvanel
