/*
 * Serves the panel from a parameter map and a file tree, and reports to two streams. The parameter
 * and host services are made on first request and then shared. The host service gets a callback
 * into execute, which records and prints the function number and, for the exit function, calls
 * onExit. hostParameters lays the command line over the file's parameters beforehand.
 */
#include "app/sorvanel/program_services.h"

#include "app/sorvanel/command_line.h"
#include "automation/conversions.h"
#include "automation/failure.h"
#include "hosts/error_messenger.h"
#include "hosts/map_parameter_service.h"
#include "hosts/tree_host_service.h"

namespace sorvanel::app {

ProgramServices::ProgramServices(std::map<std::string, Variant> params, FileTree fileTree, std::string language,
                         std::ostream& o, std::ostream& e, std::string programName)
    : parameters(std::move(params)), tree(std::move(fileTree)), out(o), err(e), program(std::move(programName)),
      language_(std::move(language)) {}

std::shared_ptr<ParameterService> ProgramServices::createParameterService() {
    if (!parameterService_) parameterService_ = std::make_shared<MapParameterService>(parameters);
    return parameterService_;
}

std::shared_ptr<HostService> ProgramServices::createHostService() {
    // The callback holds this, so it must not run once this object is gone.
    if (!hostService_)
        hostService_ = std::make_shared<TreeHostService>(tree, [this](std::int32_t function) { execute(function); });
    return hostService_;
}

Object ProgramServices::createErrorMessenger() {
    return std::make_shared<ErrorMessenger>([&lines = err](const Report& r) { lines << reportLine(r) << std::endl; });
}

void ProgramServices::lastResort(const std::string& line) { err << program << ": " << line << std::endl; }

void ProgramServices::warning(const std::string& text) {
    // insert tells whether the text is new, so a repeated warning is printed once.
    if (warned_.insert(text).second) err << program << ": " << text << std::endl;
}

void ProgramServices::unattendedMessage(const std::string& text) { err << "message box: " << text << std::endl; }

std::int32_t ProgramServices::machine() const {
    auto it = parameters.find(param::CurrentMachine);
    try {
        if (it != parameters.end()) return toByte(it->second);
    } catch (const Failure&) {
        // A machine number the panel cannot read is machine 0 to the panel as well.
    }
    return 0;
}

// For machine 3 this is 3 * 100 + 1011 = 1311.
std::int32_t ProgramServices::exitFunction() const { return machine() * 100 + 1011; }

int ProgramServices::keyOf(std::int32_t function) const {
    // For machine 3, functions 1301 to 1310 give keys 1 to 10; 1311 gives 0.
    const std::int32_t key = function - (machine() * 100 + 1000);
    return key >= 1 && key <= 10 ? key : 0;
}

void ProgramServices::execute(std::int32_t function) {
    executed.push_back(function);
    const bool exit = function == exitFunction();
    out << "ExecuteFunction " << function;
    if (exit) out << " (exit: leaving the screen)";
    else if (const int key = keyOf(function)) out << " (key " << key << ")";
    out << std::endl;
    // Called last, when the function is already recorded and its line flushed.
    if (exit && onExit) onExit();
}

std::map<std::string, Variant> hostParameters(const CommandLine& c, std::map<std::string, Variant> p) {
    if (c.resolution) p[param::Resolution] = *c.resolution;
    if (c.machine) p[param::CurrentMachine] = *c.machine;
    if (c.arabic) p[param::Arabic] = Boolean{true};
    if (c.pictureBackground) p[param::BackgroundPicture] = Boolean{true};
    // try_emplace leaves a machine from the file or command line alone; 3 goes in only where
    // neither named one.
    p.try_emplace(param::CurrentMachine, std::int32_t{3});
    return p;
}

}  // namespace sorvanel::app
