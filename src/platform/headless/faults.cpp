/*
 * Decides whether a reported operation fails, and with which error number and source. check counts
 * the operation, throws when the count equals failAt_, and otherwise walks the rules in order
 * until one throws. defaultNumber supplies the number when a rule has none.
 */
#include "platform/headless/faults.h"

#include "automation/failure.h"

namespace sorvanel {
namespace {

// The component a fault belongs to: a host component by its name, anything of the panel as the control.
std::string sourceOf(std::string_view target) {
    // Compares only the start of the target, so "HostService.Name" gives "HostService".
    for (std::string_view host : {"ParameterService", "HostService", "ErrorMessenger"})
        if (target.substr(0, host.size()) == host) return std::string(host);
    return "Sorvanel";
}

}  // namespace

void FaultPlan::check(Verb verb, std::string_view target) {
    ++operations_;
    // Comes before the rules, so a hit here leaves their skip and count untouched.
    if (operations_ == failAt_) throw failure(defaultNumber(verb, target), sourceOf(target));
    for (FaultRule& rule : rules_) {
        // A count of 0 is spent and a negative one never runs out. With skip 2 and count 1, two
        // matches pass, the third throws and later ones pass. A skipped match still lets the
        // following rules try.
        if (rule.verb != verb || rule.target != target || rule.count == 0) continue;
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        if (rule.count > 0) --rule.count;
        throw failure(rule.number.value_or(defaultNumber(verb, target)), sourceOf(target));
    }
}

std::int32_t FaultPlan::defaultNumber(Verb verb, std::string_view target) {
    switch (verb) {
    case Verb::Put: return err::InvalidPropertyValue;
    case Verb::Get: return err::MemberNotSupported;
    case Verb::Create: return err::CannotCreateObject;
    case Verb::Reach:
        // A parenthesis marks an array element, as in "Name(3)".
        return target.find('(') != std::string_view::npos ? err::ControlArrayElementMissing : err::ObjectNotSet;
    case Verb::Call:
        if (target == "picture.load") return err::InvalidPicture;
        if (target == "file.open") return err::FileNotFound;
        if (target == "file.read" || target == "file.write") return err::DeviceIOError;
        return err::InvalidCall;
    }
    return err::InvalidCall;
}

std::optional<Verb> verbNamed(std::string_view name) {
    if (name == "put") return Verb::Put;
    if (name == "get") return Verb::Get;
    if (name == "call") return Verb::Call;
    if (name == "create") return Verb::Create;
    if (name == "reach") return Verb::Reach;
    return std::nullopt;
}

std::string_view verbName(Verb verb) {
    switch (verb) {
    case Verb::Put: return "put";
    case Verb::Get: return "get";
    case Verb::Call: return "call";
    case Verb::Create: return "create";
    case Verb::Reach: return "reach";
    }
    return "?";
}

}  // namespace sorvanel
