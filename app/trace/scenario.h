#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "automation/variant.h"
#include "panel/element_table.h"
#include "hosts/file_tree.h"
#include "headless/faults.h"

namespace sorvanel::trace {

// The directives of a scenario, one per line.
struct Param {
    std::string name;
    Variant value;
};
struct Tree {
    FileTree tree;
    std::string written;  // the folder as the line gives it
};
struct Exe {
    std::optional<std::string> name;  // nothing: reading the name fails
};
struct Twips {
    float x, y;
};
struct Random {
    std::vector<float> values;
};
struct Set {
    ElementId element;
    std::string member;
    Variant value;
};
struct Fail {
    FaultRule rule;
};
struct Create {};
struct SelectPanel {
    int number;  // 1 for the first
};
struct Resize {
    float width, height;
};
struct Show {};
struct Terminate {
    bool dumpedLater = false;  // a later dump shows the panel, so its state is kept
};
struct Wait {
    std::int64_t ms;
};
struct Press {
    std::int16_t key;
};
struct Release {
    std::int16_t key;
};
struct CallZeichneLappen {};
struct CallRahmen {
    Variant x1, y1, x2;
    std::int16_t y2;
};
struct Dump {};

using Action = std::variant<Param, Tree, Exe, Twips, Random, Set, Fail, Create, SelectPanel, Resize, Show, Terminate,
                            Wait, Press, Release, CallZeichneLappen, CallRahmen, Dump>;

struct Directive {
    int line;
    Action action;
};

struct ParseError {
    int line;
    std::string message;
};

// A parsed scenario: its directives when errors is empty.
struct Scenario {
    std::vector<Directive> directives;
    std::vector<ParseError> errors;
};

// Parses a whole scenario; relative tree folders are taken from folder.
Scenario parseScenario(std::string_view text, const std::filesystem::path& folder);

// One literal: empty, null, true, false, a 32-bit integer, a decimal with a point,
// or a text in double quotes with \" and \\ as its escapes.
struct LiteralResult {
    std::optional<Variant> value;
    std::string error;  // what is wrong when there is no value
};
LiteralResult parseLiteral(std::string_view text);

}  // namespace sorvanel::trace
