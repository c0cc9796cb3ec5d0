/*
 * Turns the loose arguments of a method call into a Report, passes it to the host's callback and
 * renders a report as one line. readReport takes each field through a small reader that checks the
 * argument count first and catches a Failure from the conversion, so one bad argument leaves the
 * other fields intact. Of the three dispatch members, call alone does work; property access
 * throws.
 */
#include "hosts/error_messenger.h"

#include "automation/conversions.h"
#include "automation/failure.h"

namespace sorvanel {
namespace {

Failure notSupported() { return failure(err::MemberNotSupported, "ErrorMessenger"); }

std::string textAt(std::span<const Variant> args, std::size_t i) {
    if (i >= args.size()) return "?";
    try {
        return toText(args[i]);
    } catch (const Failure&) {
        return typeName(args[i].type());
    }
}

double numberAt(std::span<const Variant> args, std::size_t i) {
    try {
        return i < args.size() ? toDouble(args[i]) : 0;
    } catch (const Failure&) {
        return 0;
    }
}

bool truthAt(std::span<const Variant> args, std::size_t i) {
    try {
        return i < args.size() && toBoolean(args[i]);
    } catch (const Failure&) {
        return false;
    }
}

}  // namespace

Report readReport(std::span<const Variant> args) {
    Report r;
    r.number = numberAt(args, 0);
    r.numberAsWritten = textAt(args, 0);
    r.description = textAt(args, 1);
    r.source = textAt(args, 2);
    r.procedure = textAt(args, 3);
    r.firstReport = truthAt(args, 4);
    return r;
}

std::string reportLine(const Report& r) {
    return "error " + r.numberAsWritten + " \"" + r.description + "\" from " + r.source + " in " + r.procedure +
           (r.firstReport ? " (first report)" : " (later report)");
}

Variant ErrorMessenger::get(std::string_view, std::span<const Variant>) { throw notSupported(); }

void ErrorMessenger::put(std::string_view, std::span<const Variant>, const Variant&) { throw notSupported(); }

Variant ErrorMessenger::call(std::string_view method, std::span<Variant> args) {
    if (method == "ErrMessage") {
        // Either callback may be empty, and calling an empty std::function throws, so the call is
        // then accepted without effect.
        if (take_) take_(readReport(args));
    } else if (method == "CloseMe") {
        if (closed_) closed_();
    } else {
        throw notSupported();
    }
    return {};
}

}  // namespace sorvanel
