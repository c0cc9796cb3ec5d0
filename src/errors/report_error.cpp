/*
 * Turns caught exceptions into Failure values and carries them to the host's error messenger.
 * Reporting::report unpacks a failure and passes it to ReportError, which creates the messenger on
 * demand, calls it, and falls back to the platform when that throws. ReportCount in the module's
 * reporter state links the calls: at 0 the next report makes a new messenger, and above 0
 * CloseErrorMessenger has one to close.
 */
#include <limits>
#include <span>
#include <string>

#include "automation/conversions.h"
#include "errors/reporting.h"
#include "module.h"

namespace sorvanel {

Failure asFailure(std::exception_ptr caught) {
    try {
        std::rethrow_exception(caught);
    } catch (const Failure& f) {
        return f;
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler must stand before that one to keep
        // its own error number.
        return failure(err::OutOfMemory);
    } catch (const std::exception& e) {
        return Failure(err::InternalError, e.what());
    } catch (...) {
        return failure(err::InternalError);
    }
}

void Reporting::report(const Failure& f) {
    if (ended()) return;
    // ReportError takes non-const references, so the parts need named copies here.
    double number = f.number();
    std::string description = f.description();
    std::string source = f.source();
    std::string procedureName = name_;
    ReportError(module_, number, description, source, procedureName);
}

void ReportError(Module& module, double& Number, std::string& Description, std::string& Source,
                 std::string& ProcedureName) {
    ErrorReporterState& state = module.reporter;
    try {
        bool firstReport = state.ReportCount == 0;
        if (firstReport) {
            state.Messenger.reset();
            state.Messenger = module.platform.createErrorMessenger();
            if (!state.Messenger) throw failure(err::CannotCreateObject);
        }
        Variant args[] = {Number, Description, Source, ProcedureName, Boolean{firstReport}};
        try {
            state.Messenger->call("ErrMessage", args);
        } catch (...) {
            // A messenger that never took a report is not kept, so the next report starts afresh.
            if (firstReport) state.Messenger.reset();
            throw;
        }
        // Counting stops at 32767; a wrap to a negative count would make CloseErrorMessenger skip
        // the close.
        if (state.ReportCount < std::numeric_limits<std::int16_t>::max()) ++state.ReportCount;
    } catch (...) {
        Failure why = asFailure(std::current_exception());
        try {
            module.platform.lastResort("report not delivered (" + numberText(why.number()) + " " +
                                       why.description() + "): " + numberText(Number) + " " + Description +
                                       " [" + Source + "] in " + ProcedureName);
        } catch (...) {
            // Nothing is left to tell; the control goes on.
        }
    }
}

void CloseErrorMessenger(Module& module) {
    ErrorReporterState& state = module.reporter;
    Silent silent;
    if (silent.condition([&] { return state.ReportCount > 0; })) {
        // Separate statements: when CloseMe fails, the reference is still dropped and the count
        // still returns to 0.
        silent.statement([&] {
            std::span<Variant> none;
            state.Messenger->call("CloseMe", none);
        });
        silent.statement([&] { state.Messenger.reset(); });
        silent.statement([&] { state.ReportCount = 0; });
    }
}

}  // namespace sorvanel
