/*
 * Decides for an operation of the headless platform whether it fails, and with which number and
 * source. check is the gate: it counts the operation, tries the failure point, then the rules in
 * the order they were added, and throws or returns. defaultNumber supplies the number where a rule
 * gives none. isFaultTarget tells beforehand whether a verb and target are ones a rule can name,
 * and verbNamed and verbName convert between verbs and their words.
 */
#include "headless/faults.h"

#include "automation/failure.h"
#include "panel/element_table.h"
#include "platform/element_model.h"

namespace sorvanel {
namespace {

// The component a fault belongs to: a host component by its name, anything of the panel as the control.
std::string sourceOf(std::string_view target) {
    for (std::string_view host : {"ParameterService", "HostService", "ErrorMessenger"})
        if (target.substr(0, host.size()) == host) return std::string(host);
    return "Sorvanel";
}

}  // namespace

void FaultPlan::check(Verb verb, std::string_view target) {
    if (!armed()) return;
    // Runs before the count goes up, so operations() read in the callback does not yet include
    // this operation.
    if (onCheck_) onCheck_(verb, target);
    ++operations_;
    // With 7 operations counted, failOperation(1) sets failAt_ to 8 and the next one matches; the
    // count then moves past it, so it fires once. Throwing here leaves the skips and counts of the
    // rules untouched.
    if (operations_ == failAt_) throw failure(defaultNumber(verb, target), sourceOf(target));
    for (FaultRule& rule : rules_) {
        if (rule.verb != verb || rule.target != target || rule.count == 0) continue;
        // With skip 2 and count 1 the third match fails and the fourth passes. While a rule still
        // skips, a later rule for the same target can fail the same operation.
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        // A negative count is never lowered, so that rule does not run out; one that reaches 0 is
        // spent.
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
        return target.find('(') != std::string_view::npos ? err::ControlArrayElementMissing : err::ObjectNotSet;
    case Verb::Call:
        if (target == "picture.load") return err::InvalidPicture;
        if (target == "file.open") return err::FileNotFound;
        if (target == "file.read" || target == "file.write" || target == "file.close") return err::DeviceIOError;
        return err::InvalidCall;
    }
    return err::InvalidCall;
}

bool isFaultTarget(Verb verb, std::string_view target) {
    auto among = [&](std::initializer_list<std::string_view> names) {
        for (std::string_view n : names)
            if (n == target) return true;
        return false;
    };
    // An element's member, as the container names it: "Lappen.Left", "Überschrift.Font.Size".
    auto elementMember = [&] {
        for (const ElementSettings& s : ElementTable) {
            const std::string element = displayName(s.id);
            // The length test comes first so that the index after it stays inside target; the dot
            // keeps a longer name that merely begins with this one from matching.
            if (target.size() <= element.size() || target.substr(0, element.size()) != element ||
                target[element.size()] != '.')
                continue;
            const ElementModel model(s);
            // Tries the members from 0 up to TastePicture; one numbered above it would not be
            // found.
            for (int m = 0; m <= static_cast<int>(Member::TastePicture); ++m)
                if (model.has(static_cast<Member>(m)) && memberPath(static_cast<Member>(m)) == target.substr(element.size() + 1))
                    return true;
        }
        return false;
    };
    switch (verb) {
    case Verb::Put: return among({"panel.Width", "panel.Height", "panel.AutoRedraw", "panel.Picture"}) || elementMember();
    case Verb::Get:
        return among({"panel.Width", "panel.Height", "App.EXEName", "Screen.TwipsPerPixelX", "Screen.TwipsPerPixelY"}) ||
               elementMember();
    case Verb::Call:
        return among({"ParameterService.SetParameter", "ParameterService.GetParameter", "HostService.ExecuteFunction",
                      "HostService.ResolveFileName", "ErrorMessenger.ErrMessage", "ErrorMessenger.CloseMe",
                      "panel.Line", "panel.Box", "picture.load", "file.open", "file.read", "file.create", "file.write",
                      "file.close", "Rnd", "MsgBox"});
    case Verb::Create: return among({"ParameterService", "HostService", "ErrorMessenger"});
    case Verb::Reach:
        for (const ElementSettings& s : ElementTable)
            if (displayName(s.id) == target) return true;
        return false;
    }
    return false;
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
