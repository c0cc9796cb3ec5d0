/*
 * Plays the host for the panel, with a parameter map, a file tree and two output streams in place
 * of a real one. The service objects handed out keep no data of their own: they refer back to the
 * DefaultHost, so a parameter set through one is seen at once by the others and by exitFunction. A
 * function call ends in execute, which records and prints the number and calls onExit when it is
 * the exit number of the current machine. hostParameters prepares the map the host starts with.
 */
#include "app/sorvanel/default_host.h"

#include "app/sorvanel/command_line.h"
#include "automation/conversions.h"
#include "automation/failure.h"

namespace sorvanel::app {
namespace {

// Refers to the host without owning it, so it must not be used once the host is gone.
class Parameters : public ParameterService {
public:
    explicit Parameters(DefaultHost& host) : host_(host) {}
    std::int16_t SetParameter(const std::string& name, Variant& value) override {
        host_.parameters[name] = value;
        return 0;
    }
    Variant GetParameter(const std::string& name) override {
        // Uses find because operator[] would add an empty entry for each unknown name asked for.
        // An unknown name gives an empty Variant.
        auto it = host_.parameters.find(name);
        return it == host_.parameters.end() ? Variant() : it->second;
    }

private:
    DefaultHost& host_;
};

class Functions : public HostService {
public:
    explicit Functions(DefaultHost& host) : host_(host) {}
    void ExecuteFunction(std::int32_t number) override { host_.execute(number); }
    std::string ResolveFileName(const std::string& name) override { return host_.tree.resolve(name); }

private:
    DefaultHost& host_;
};

// Writes every report as one line and never fails: a report must not get lost
// because of the way it was written.
class Messenger : public Dispatch {
public:
    explicit Messenger(std::ostream& err) : err_(err) {}
    std::string className() override { return "ErrorMessenger"; }
    Variant get(std::string_view, std::span<const Variant>) override { throw failure(err::MemberNotSupported, "ErrorMessenger"); }
    void put(std::string_view, std::span<const Variant>, const Variant&) override {
        throw failure(err::MemberNotSupported, "ErrorMessenger");
    }
    // Takes five arguments: four for the line and a flag for the first report. The texts 7, bad,
    // A, B with true give: error 7 "bad" from A in B (first report).
    Variant call(std::string_view method, std::span<Variant> args) override {
        if (method == "CloseMe") return {};
        if (method != "ErrMessage") throw failure(err::MemberNotSupported, "ErrorMessenger");
        // A missing argument becomes "?" and one that cannot be turned into text is shown by its
        // type's name, so the rest of the line is still written.
        auto text = [&](std::size_t i) -> std::string {
            if (i >= args.size()) return "?";
            try {
                return toText(args[i]);
            } catch (...) {
                return typeName(args[i].type());
            }
        };
        // A missing or unreadable flag counts as a later report.
        bool first = false;
        try {
            first = args.size() > 4 && toBoolean(args[4]);
        } catch (...) {
        }
        err_ << "error " << text(0) << " \"" << text(1) << "\" from " << text(2) << " in " << text(3)
             << (first ? " (first report)" : " (later report)") << std::endl;
        return {};
    }

private:
    std::ostream& err_;
};

}  // namespace

DefaultHost::DefaultHost(std::map<std::string, Variant> params, FileTree fileTree, std::string language,
                         std::ostream& o, std::ostream& e)
    : parameters(std::move(params)), tree(std::move(fileTree)), out(o), err(e), language_(std::move(language)) {}

// Made at the first call and shared from then on. The host owns the service and the service only
// refers back, so the two do not keep each other alive.
std::shared_ptr<ParameterService> DefaultHost::createParameterService() {
    if (!parameterService_) parameterService_ = std::make_shared<Parameters>(*this);
    return parameterService_;
}

std::shared_ptr<HostService> DefaultHost::createHostService() {
    if (!hostService_) hostService_ = std::make_shared<Functions>(*this);
    return hostService_;
}

Object DefaultHost::createErrorMessenger() { return std::make_shared<Messenger>(err); }

void DefaultHost::lastResort(const std::string& line) { err << "sorvanel: " << line << std::endl; }

void DefaultHost::unattendedMessage(const std::string& text) { err << "message box: " << text << std::endl; }

// Worked out afresh at each call, so it follows a change of the machine parameter: machine 3 gives
// 3 * 100 + 1011 = 1311, and a missing one gives 1011.
std::int32_t DefaultHost::exitFunction() const {
    std::int32_t machine = 0;
    auto it = parameters.find(param::CurrentMachine);
    try {
        if (it != parameters.end()) machine = toByte(it->second);
    } catch (const Failure&) {
        // A machine number the panel cannot read is machine 0 to the panel as well.
    }
    return machine * 100 + 1011;
}

// onExit comes last, when the number is recorded and its line flushed, so a callback that ends the
// program loses neither.
void DefaultHost::execute(std::int32_t function) {
    executed.push_back(function);
    const bool exit = function == exitFunction();
    out << "ExecuteFunction " << function << (exit ? " (exit: leaving the screen)" : "") << std::endl;
    if (exit && onExit) onExit();
}

// The order sets the precedence: flags overwrite what p brought along, then try_emplace fills only
// the gaps. A resolution of 800 in p stays 800 without a flag, becomes 1280 with "--resolution
// 1280", and is 1024 only when neither names one. The two switches can turn a parameter on but not
// off.
std::map<std::string, Variant> hostParameters(const CommandLine& c, std::map<std::string, Variant> p) {
    if (c.resolution) p[param::Resolution] = *c.resolution;
    if (c.machine) p[param::CurrentMachine] = *c.machine;
    if (c.arabic) p[param::Arabic] = Boolean{true};
    if (c.pictureBackground) p[param::BackgroundPicture] = Boolean{true};
    p.try_emplace(param::Resolution, std::int32_t{1024});
    p.try_emplace(param::CurrentMachine, std::int32_t{3});
    return p;
}

}  // namespace sorvanel::app
