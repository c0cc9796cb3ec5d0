#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "automation/dispatch.h"

namespace sorvanel {

// One report as the error messenger took it from ErrMessage.
struct Report {
    double number = 0;
    std::string numberAsWritten;  // "13", or what came in the number's place
    std::string description, source, procedure;
    bool firstReport = false;
};

// ErrMessage's arguments (number, description, source, procedure, firstReport) as a report.
// A report must not get lost for the way it was written, so nothing here fails: a missing
// text reads "?", a value that is no text the name of its kind ("Null", "Object"), a number
// that is none 0, and a missing or unreadable firstReport false.
Report readReport(std::span<const Variant> args);

// The report as one line: error 13 "Type mismatch" from Sorvanel in UserControl_Initialize (first report)
std::string reportLine(const Report& report);

// The error messenger a host hands the panel: ErrMessage gives the host each report,
// CloseMe tells it that the panel has let the messenger go; every other member fails.
class ErrorMessenger : public Dispatch {
public:
    using Take = std::function<void(const Report&)>;
    using Closed = std::function<void()>;

    explicit ErrorMessenger(Take take, Closed closed = {}) : take_(std::move(take)), closed_(std::move(closed)) {}

    std::string className() override { return "ErrorMessenger"; }
    Variant get(std::string_view member, std::span<const Variant> args) override;
    void put(std::string_view member, std::span<const Variant> args, const Variant& value) override;
    Variant call(std::string_view method, std::span<Variant> args) override;

private:
    Take take_;
    Closed closed_;
};

}  // namespace sorvanel
