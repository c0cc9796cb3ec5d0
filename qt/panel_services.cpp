/*
 * Fallback reporting for a host that overrides none of these methods: each writes its text as one
 * prefixed line to standard error.
 */
#include "qt/panel_services.h"

#include <cstdio>

namespace sorvanel::qt {

void PanelServices::lastResort(const std::string& line) { std::fprintf(stderr, "sorvanel: %s\n", line.c_str()); }

void PanelServices::warning(const std::string& text) { std::fprintf(stderr, "sorvanel: %s\n", text.c_str()); }

void PanelServices::unattendedMessage(const std::string& text) { std::fprintf(stderr, "message box: %s\n", text.c_str()); }

}  // namespace sorvanel::qt
