#pragma once

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "automation/failure.h"
#include "module.h"

namespace sorvanel {

// Turns anything a statement can throw into the failure it stands for.
Failure asFailure(std::exception_ptr caught);

// The reporting regime of one procedure: each statement runs through it, and a
// failed statement is reported once under the procedure's name before the next one runs.
// Once the running call has ended (see PanelCall) it runs and reports nothing more.
class Reporting {
public:
    Reporting(Module& module, const char* procedureName) : module_(module), name_(procedureName) {}
    Reporting(const Reporting&) = delete;
    Reporting& operator=(const Reporting&) = delete;

    // Runs one statement; false when it failed (and was reported) or did not run.
    template <class F> bool statement(F&& body) {
        if (ended()) return false;
        try {
            std::forward<F>(body)();
            return true;
        } catch (...) {
            report(asFailure(std::current_exception()));
            return false;
        }
    }

    // The condition of an if-statement: a failed condition runs the then-branch.
    template <class F> bool condition(F&& test) {
        if (ended()) return false;
        try {
            return static_cast<bool>(std::forward<F>(test)());
        } catch (...) {
            report(asFailure(std::current_exception()));
            return !ended();
        }
    }

    // The selector of a multi-way selection: a failed selector runs no case.
    template <class F> auto selector(F&& value) -> std::optional<decltype(value())> {
        if (ended()) return std::nullopt;
        try {
            return std::forward<F>(value)();
        } catch (...) {
            report(asFailure(std::current_exception()));
            return std::nullopt;
        }
    }

    const char* name() const { return name_; }

private:
    bool ended() const { return module_.callEnded != nullptr && *module_.callEnded; }
    // Reports the failure, unless the call ended in the statement that failed.
    void report(const Failure& failure);

    Module& module_;
    const char* name_;  // a literal; the text is made only for a report
};

// The silent regime: a failed statement is abandoned without a report, and the
// failure stays recorded for a later statement to test.
class Silent {
public:
    template <class F> bool statement(F&& body) {
        try {
            std::forward<F>(body)();
            return true;
        } catch (...) {
            failure_ = asFailure(std::current_exception());
            return false;
        }
    }

    template <class F> bool condition(F&& test) {
        try {
            return static_cast<bool>(std::forward<F>(test)());
        } catch (...) {
            failure_ = asFailure(std::current_exception());
            return true;
        }
    }

    bool failed() const { return failure_.has_value(); }
    const std::optional<Failure>& recorded() const { return failure_; }
    void clear() { failure_.reset(); }

private:
    std::optional<Failure> failure_;
};

// Hands one failure to the host's error messenger, creating it on the first report.
// It never fails towards its caller: what the messenger cannot take goes to the
// platform's last resort.
void ReportError(Module& module, double& Number, std::string& Description, std::string& Source,
                 std::string& ProcedureName);

// Closes the messenger at teardown, if one was created.
void CloseErrorMessenger(Module& module);

}  // namespace sorvanel
