/*
 * Sets up the footer keys each time the panel is shown. Keys 1 to 10 take visibility and picture
 * from the panel's INI file, which is needed only for that loop; key 11, the exit key, is set up
 * afterwards without it.
 */
#include "automation/conversions.h"
#include "automation/numbers.h"
#include "errors/reporting.h"
#include "ini/mservice.h"
#include "module.h"
#include "panel/sorvanel.h"

namespace sorvanel {

void Sorvanel::setKeyCode(std::uint8_t key, std::int16_t code) {
    const Variant index[] = {key};
    Fußzeile().put("TasteCode", index, code);
}

void Sorvanel::UserControl_Show() {
    Reporting proc(module_, "UserControl_Show");
    const std::string machine = numberText(std::int32_t{MachineNumber});

    proc.statement([&] { OpenIni(module_, OcxName + "\\" + OcxName + ".ini", true, false); });
    for (std::uint8_t k = 1; k <= 10; ++k) {
        const Variant key[] = {k};
        const std::string entry = "F" + numberText(std::int32_t{k});
        // For key 3 on machine 2 this asks for F3 under Machine2; on false the key's visibility is
        // left as it stands, not switched off.
        if (proc.condition([&] { return InputIniBoolean(module_, "Machine" + machine, entry, false); })) {
            proc.statement([&] { Fußzeile().put("TasteVisible", key, true); });
            proc.statement([&] { Fußzeile().put("TastePicture", key, InputIniString(module_, "Footer", entry, false)); });
        }
        // Runs for keys not made visible too: key 3 on machine 2 gets 2 × 100 + 1000 + 3 = 1203.
        proc.statement([&] { setKeyCode(k, add16(add16(mul16(MachineNumber, 100), 1000), k)); });
    }
    proc.statement([&] { CloseIni(module_); });

    const Variant exitKey[] = {std::uint8_t{11}};
    proc.statement([&] {
        Fußzeile().put("TastePicture", exitKey, "Standard\\F_Exit_" + module_.screen.ResolutionText + ".gif");
    });
    proc.statement([&] { Fußzeile().put("TasteVisible", exitKey, true); });
    proc.statement([&] { setKeyCode(11, 10000); });
}

}  // namespace sorvanel
