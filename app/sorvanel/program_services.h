#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "automation/variant.h"
#include "hosts/file_tree.h"
#include "qt/panel_services.h"

namespace sorvanel::app {

struct CommandLine;

// The host the program plays: named parameters, a file tree that relative names
// resolve into, functions that are printed when executed, with the footer key
// they belong to (the exit function also ends the screen), and an error
// messenger that writes each report as one line.
class ProgramServices : public qt::PanelServices {
public:
    // program names the program in what the host says on err ("sorvanel: ...").
    ProgramServices(std::map<std::string, Variant> parameters, FileTree tree, std::string language, std::ostream& out,
                std::ostream& err, std::string program = "sorvanel");

    std::shared_ptr<ParameterService> createParameterService() override;
    std::shared_ptr<HostService> createHostService() override;
    Object createErrorMessenger() override;
    std::string language() override { return language_; }
    void lastResort(const std::string& line) override;
    // Each warning once a run, however many labels or panels meet the same gap.
    void warning(const std::string& text) override;
    void unattendedMessage(const std::string& text) override;

    // The exit key's function for the host's current machine: machine × 100 + 1011.
    std::int32_t exitFunction() const;
    // The footer key 1 to 10 whose function this is on the current machine (machine × 100 + 1000 + key), or 0.
    int keyOf(std::int32_t function) const;

    std::map<std::string, Variant> parameters;
    const std::optional<FileTree> tree;  // never empty: the program starts only with a tree
    std::vector<std::int32_t> executed;
    // Called when the exit function is executed.
    std::function<void()> onExit;

    void execute(std::int32_t function);
    std::ostream& out;
    std::ostream& err;
    const std::string program;

private:
    std::int32_t machine() const;

    std::string language_;
    std::set<std::string> warned_;
    std::shared_ptr<ParameterService> parameterService_;
    std::shared_ptr<HostService> hostService_;
};

// The host's parameters: the file's, then the flags' over them, then the
// default machine 3 where neither gave one. Where neither gave the resolution,
// the program takes the screen's.
std::map<std::string, Variant> hostParameters(const CommandLine& commandLine, std::map<std::string, Variant> fromFile);

}  // namespace sorvanel::app
