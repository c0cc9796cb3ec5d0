/*
 * Writes each message to standard error, where the prefix tells message boxes from warnings and
 * last-resort lines.
 */
#include "qt/host.h"

#include <cstdio>

namespace sorvanel::qt {

void QtHost::lastResort(const std::string& line) { std::fprintf(stderr, "sorvanel: %s\n", line.c_str()); }

void QtHost::warning(const std::string& text) { std::fprintf(stderr, "sorvanel: %s\n", text.c_str()); }

void QtHost::unattendedMessage(const std::string& text) { std::fprintf(stderr, "message box: %s\n", text.c_str()); }

}  // namespace sorvanel::qt
