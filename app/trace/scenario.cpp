/*
 * Parses the text of a scenario into directives and collects an error for each line it refuses, so
 * one pass can report several bad lines. parseScenario cuts the lines and hands them to parseLine,
 * whose helpers take words and literals off the front of a shared view and give up by throwing
 * Refusal, caught for that line alone. Panels carries what earlier lines created, selected and
 * terminated, so the lines must be parsed in file order. Settings that no create follows become
 * errors at the end.
 */
#include "scenario.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "automation/decimal_chars.h"
#include "automation/failure.h"
#include "platform/element_model.h"

namespace sorvanel::trace {
namespace {

// What is wrong with the line being parsed.
struct Refusal {
    std::string message;
};

// Thrown, not returned, so that a helper deep inside a line can give the line up; noreturn lets
// numberOf end without a return value. Refusal is no std::exception, and parseScenario catches
// just this type.
[[noreturn]] void refuse(std::string message) { throw Refusal{std::move(message)}; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A carriage return is dropped at the end only, which takes lines ending in CR LF; one inside the
// line stays.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The next blank-separated word of rest, taken off it.
std::string_view nextWord(std::string_view& rest) {
    rest = trimmed(rest);
    std::size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end])) ++end;
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    // Trimmed again so that callers can take rest.empty() to mean that nothing more follows.
    rest = trimmed(rest);
    return word;
}

bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > s.size()) return false;
        // The bits the lead byte holds, followed by six from each continuation byte: C3 A9 starts
        // as 3 and becomes 3 * 64 + 41 = 233, which is U+00E9.
        std::uint32_t code = length == 1 ? c : length == 2 ? c & 0x1Fu : length == 3 ? c & 0x0Fu : c & 0x07u;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next >> 6) != 0x2) return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values past the last code point are no UTF-8.
        static constexpr std::uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        // Least is indexed by the length: C0 AF decodes to 0x2F in two bytes, below 0x80, and is
        // refused.
        if (code < Least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
        i += length;
    }
    return true;
}

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The optional in the result keeps the literal empty, which gives a value holding an empty
// Variant, apart from a failure, which gives no value.
LiteralResult word(std::string_view w) {
    if (w == "empty") return {Variant(), {}};
    if (w == "null") return {Variant(Null{}), {}};
    if (w == "true") return {Variant(true), {}};
    if (w == "false") return {Variant(false), {}};
    // The sign is left out just for the check of the shape; the conversions below read it from w.
    // Since allDigits refuses an empty string, 1. and .5 are no decimals.
    std::string_view digits = w.substr(!w.empty() && w.front() == '-' ? 1 : 0);
    if (allDigits(digits)) {
        std::int64_t v = 0;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        // Parsed in 64 bits and then checked, so -2147483648 passes and 2147483648 is refused; a
        // number beyond 64 bits comes back as an error from from_chars.
        if (ec != std::errc() || end != w.data() + w.size() || v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return {std::nullopt, std::string(w) + " does not fit a 32-bit integer"};
        return {Variant(static_cast<std::int32_t>(v)), {}};
    }
    if (std::size_t point = digits.find('.');
        point != std::string_view::npos && allDigits(digits.substr(0, point)) && allDigits(digits.substr(point + 1))) {
        double v = 0;
        auto [end, ec] = readDouble(w.data(), w.data() + w.size(), v);
        if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v))
            return {std::nullopt, std::string(w) + " is too large for a decimal"};
        return {Variant(v), {}};
    }
    if (w.empty()) return {std::nullopt, "a value is missing"};
    return {std::nullopt, "'" + std::string(w) + "' is no literal (a text goes in double quotes)"};
}

// One literal from the front of rest, taken off it.
LiteralResult readLiteral(std::string_view& rest) {
    rest = trimmed(rest);
    if (rest.empty() || rest.front() != '"') return word(nextWord(rest));
    std::string text;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '"') {
            rest.remove_prefix(i + 1);
            // Without this check "a"b would be read as a text and a second word.
            if (!rest.empty() && !isBlank(rest.front()))
                return {std::nullopt, "a text must be followed by a blank or the end of the line"};
            rest = trimmed(rest);
            return {Variant(std::move(text)), {}};
        }
        if (c == '\\') {
            if (i + 1 == rest.size() || (rest[i + 1] != '"' && rest[i + 1] != '\\')) {
                std::string escape = i + 1 == rest.size() ? "\\" : std::string{'\\', rest[i + 1]};
                return {std::nullopt, "unknown escape " + escape + " in a text (only \\\" and \\\\ are escapes)"};
            }
            // Steps over the escaped character, so that \" does not end the text at the top of the
            // loop.
            c = rest[++i];
        }
        text += c;
    }
    return {std::nullopt, "a text without its closing quote"};
}

Variant literal(std::string_view& rest) {
    LiteralResult r = readLiteral(rest);
    if (!r.value) refuse(r.error);
    return *r.value;
}

void noMore(std::string_view rest, std::string_view directive) {
    if (!trimmed(rest).empty()) refuse(std::string(directive) + " takes nothing more, not '" + std::string(trimmed(rest)) + "'");
}

double numberOf(const Variant& v, std::string_view what) {
    if (v.holds<std::int32_t>()) return v.as<std::int32_t>();
    if (v.holds<double>()) return v.as<double>();
    refuse(std::string(what) + " must be a number");
}

// A decimal is refused even when it is whole, such as 3.0. The limits are 64-bit so that a count
// of panels can be passed as well.
std::int64_t integerOf(const Variant& v, std::string_view what, std::int64_t least, std::int64_t most) {
    if (!v.holds<std::int32_t>()) refuse(std::string(what) + " must be an integer");
    const std::int64_t i = v.as<std::int32_t>();
    if (i < least || i > most)
        refuse(std::string(what) + " must be from " + std::to_string(least) + " to " + std::to_string(most) + ", not " +
               std::to_string(i));
    return i;
}

float singleOf(double v, std::string_view what) {
    // Checked before the cast, since converting a double beyond the float range is undefined.
    if (std::fabs(v) > std::numeric_limits<float>::max()) refuse(std::string(what) + " is out of the single range");
    return static_cast<float>(v);
}

std::int16_t key(std::string_view& rest, std::string_view what) {
    return static_cast<std::int16_t>(integerOf(literal(rest), what, -32768, 32767));
}

// "param NAME = LITERAL" and "set TARGET = LITERAL": the text before " = " and the literal after it.
std::pair<std::string_view, Variant> assignment(std::string_view rest, std::string_view directive) {
    // The first " = " splits the line, so the value may contain another: a = "b = c" gives the
    // name a. The blanks are required, and a=1 is refused.
    std::size_t equals = rest.find(" = ");
    if (equals == std::string_view::npos) refuse(std::string(directive) + " needs ' = ' and a value");
    std::string_view value = rest.substr(equals + 3);
    Variant v = literal(value);
    noMore(value, "the value");
    return {rest.substr(0, equals), std::move(v)};
}

Set setting(std::string_view target, Variant value) {
    // Splits at the first dot, so the rest of a target with several dots is the member path.
    const std::size_t dot = target.find('.');
    const std::string_view element = target.substr(0, dot);
    const ElementSettings* settings = nullptr;
    for (const ElementSettings& s : ElementTable)
        if (displayName(s.id) == element) settings = &s;
    if (!settings) refuse("no element is called '" + std::string(element) + "'");
    if (dot == std::string_view::npos) refuse("set needs ELEMENT.MEMBER");
    // Needs the check for a dot above: npos + 1 wraps to 0 and would take the whole target as the
    // member.
    const std::string_view member = target.substr(dot + 1);
    ElementModel model(*settings);
    std::optional<Member> found;
    // The cast needs the members numbered from 0 up to TastePicture. A matching path counts only
    // if this element's model has the member.
    for (int m = 0; m <= static_cast<int>(Member::TastePicture); ++m)
        if (memberPath(static_cast<Member>(m)) == member && model.has(static_cast<Member>(m))) found = static_cast<Member>(m);
    if (!found) refuse(std::string(element) + " has no member '" + std::string(member) + "'");
    if (*found == Member::TasteVisible || *found == Member::TasteCode || *found == Member::TastePicture)
        refuse(std::string(target) + " belongs to each key and has no stored setting");
    // Tries the value on a model that is then thrown away, so a value the element cannot hold is
    // refused with its line number before anything runs.
    try {
        model.configure(member, value);
    } catch (const Failure& f) {
        refuse(std::string(target) + " cannot hold that value: " + f.description());
    }
    return {settings->id, std::string(member), std::move(value)};
}

// The count comes before the failure number, so a number needs a count or always in front of it: 3
// 7 after the target gives the count 3 and the number 7.
Fail fault(std::string_view rest) {
    const std::string_view verbWord = nextWord(rest);
    const std::optional<Verb> verb = verbNamed(verbWord);
    if (!verb) refuse("'" + std::string(verbWord) + "' is no verb of fail: put, get, call, create or reach");
    const std::string_view target = nextWord(rest);
    if (target.empty()) refuse("fail needs a target after its verb");
    if (!isFaultTarget(*verb, target))
        refuse("'" + std::string(verbWord) + " " + std::string(target) + "' is nothing the platform does, so it cannot fail");
    FaultRule rule{*verb, std::string(target)};
    if (!rest.empty()) {
        // Looks at the word through a copy, so rest still holds it for literal when it is not
        // always.
        if (std::string_view after = rest; nextWord(after) == "always") {
            rest = after;
            // -1 stands for always, while a written count is at least 1.
            rule.count = -1;
        } else {
            rule.count = static_cast<int>(
                integerOf(literal(rest), "the count", 1, std::numeric_limits<std::int32_t>::max()));
        }
    }
    if (!rest.empty()) {
        const Variant number = literal(rest);
        if (integerOf(number, "the failure number", std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max()) == 0)
            refuse("the failure number cannot be 0");
        rule.number = number.as<std::int32_t>();
    }
    noMore(rest, "fail");
    return {std::move(rule)};
}

// The panels the events so far have created, to refuse an event no panel could take.
struct Panels {
    std::vector<bool> terminated;
    std::vector<std::size_t> terminatedBy;  // the directive that terminated each panel
    // Counted from 0, while the panel directive and the messages count from 1.
    std::size_t current = 0;
    std::vector<int> settingsWaiting;  // lines of stored settings since the last create

    void needOne() const {
        if (terminated.empty()) refuse("no panel has been created yet");
    }
    void needLive() const {
        // Must come first, since terminated[current] does not exist before the first create.
        needOne();
        if (terminated[current]) refuse("panel " + std::to_string(current + 1) + " has been terminated");
    }
};

Action parseLine(std::string_view line, const std::filesystem::path& folder, Panels& panels) {
    std::string_view rest = line;
    const std::string_view keyword = nextWord(rest);

    if (keyword == "param") {
        // The name is taken as it stands, blanks and all.
        std::string_view afterKeyword = trimmed(line).substr(5);
        if (afterKeyword.empty() || afterKeyword.front() != ' ') refuse("param needs NAME = VALUE");
        // One blank after the keyword is the separator; a second one belongs to the name.
        auto [name, value] = assignment(afterKeyword.substr(1), "param");
        if (name.empty()) refuse("param needs a name before ' = '");
        return Param{std::string(name), std::move(value)};
    }
    if (keyword == "tree") {
        if (rest.empty()) refuse("tree needs a folder");
        // Braces, because with parentheses this line would declare a function named dir.
        std::filesystem::path dir(std::string{rest});
        if (dir.is_relative()) dir = folder / dir;
        try {
            // The FileTree is built during parsing, so a folder it rejects refuses the scenario
            // before any directive runs.
            return Tree{FileTree(dir), std::string(rest)};
        } catch (const BadName& e) {
            refuse(std::string("tree: ") + e.what());
        } catch (const std::exception&) {
            refuse("the tree folder " + std::string(rest) + " does not exist");
        }
    }
    if (keyword == "exe") {
        if (rest.empty()) refuse("exe needs a name, or fail");
        if (rest == "fail") return Exe{std::nullopt};
        return Exe{std::string(rest)};
    }
    if (keyword == "twips") {
        Twips t{};
        t.x = singleOf(numberOf(literal(rest), "twips X"), "twips X");
        t.y = singleOf(numberOf(literal(rest), "twips Y"), "twips Y");
        noMore(rest, "twips");
        // Tested on the singles: a decimal too small for one has become 0 and is refused.
        if (!(t.x > 0 && t.y > 0)) refuse("twips per pixel must be greater than 0");
        return t;
    }
    if (keyword == "random") {
        Random r;
        while (!rest.empty()) {
            // 0.99999999 becomes 1 here and fails the check below.
            const float v = singleOf(numberOf(literal(rest), "a random value"), "a random value");
            // The uniform source never gives 1; a value that rounds to it as a single is refused too.
            if (!(v >= 0 && v < 1)) refuse("a random value must be at least 0 and less than 1");
            r.values.push_back(v);
        }
        if (r.values.empty()) refuse("random needs at least one value");
        return r;
    }
    if (keyword == "set") {
        auto [target, value] = assignment(rest, "set");
        return setting(trimmed(target), std::move(value));
    }
    if (keyword == "fail") return fault(rest);
    if (keyword == "create") {
        // Comes before the changes to panels, so that a refused create adds no panel.
        noMore(rest, "create");
        panels.terminated.push_back(false);
        panels.terminatedBy.push_back(0);
        panels.current = panels.terminated.size() - 1;
        // The settings so far reach this new panel and no longer need a create.
        panels.settingsWaiting.clear();
        return Create{};
    }
    if (keyword == "panel") {
        panels.needOne();
        // The upper limit is the number of panels created so far, which keeps current a valid
        // index.
        const auto n = integerOf(literal(rest), "the panel number", 1, static_cast<std::int64_t>(panels.terminated.size()));
        noMore(rest, "panel");
        panels.current = static_cast<std::size_t>(n - 1);
        return SelectPanel{static_cast<int>(n)};
    }
    if (keyword == "resize") {
        panels.needLive();
        Resize r{};
        r.width = singleOf(numberOf(literal(rest), "the width"), "the width");
        r.height = singleOf(numberOf(literal(rest), "the height"), "the height");
        noMore(rest, "resize");
        if (r.width < 0 || r.height < 0) refuse("a size cannot be negative");
        return r;
    }
    if (keyword == "show") {
        noMore(rest, "show");
        panels.needLive();
        return Show{};
    }
    if (keyword == "terminate") {
        noMore(rest, "terminate");
        panels.needLive();
        panels.terminated[panels.current] = true;
        return Terminate{};
    }
    if (keyword == "wait") {
        const auto ms = integerOf(literal(rest), "the time", 0, std::numeric_limits<std::int32_t>::max());
        noMore(rest, "wait");
        return Wait{ms};
    }
    if (keyword == "press" || keyword == "release") {
        panels.needLive();
        const std::int16_t k = key(rest, "the key");
        noMore(rest, keyword);
        if (keyword == "press") return Press{k};
        return Release{k};
    }
    if (keyword == "call") {
        const std::string_view method = nextWord(rest);
        if (method == "ZeichneLappen") {
            noMore(rest, "call ZeichneLappen");
            panels.needLive();
            return CallZeichneLappen{};
        }
        if (method == "Rahmen") {
            // Separate statements fix the order in which the values are taken off rest. The first
            // three may be literals of any kind, the fourth must be an integer that fits 16 bits.
            CallRahmen c;
            c.x1 = literal(rest);
            c.y1 = literal(rest);
            c.x2 = literal(rest);
            c.y2 = key(rest, "the fourth value of Rahmen");
            noMore(rest, "call Rahmen");
            panels.needLive();
            return c;
        }
        refuse("'" + std::string(method) + "' is no method of the panel: call ZeichneLappen or call Rahmen");
    }
    if (keyword == "dump") {
        noMore(rest, "dump");
        // needOne, not needLive: a terminated panel can still be dumped.
        panels.needOne();
        return Dump{};
    }
    refuse("unknown directive '" + std::string(keyword) + "'");
}

}  // namespace

LiteralResult parseLiteral(std::string_view text) {
    LiteralResult r = readLiteral(text);
    // readLiteral has cut the value off text, so what is left is the surplus: 1 2 is refused with
    // '2'.
    if (r.value && !trimmed(text).empty()) return {std::nullopt, "more after the value: '" + std::string(trimmed(text)) + "'"};
    return r;
}

Scenario parseScenario(std::string_view text, const std::filesystem::path& folder) {
    Scenario scenario;
    Panels panels;
    // A byte order mark would otherwise become part of the first keyword.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int number = 0;
    // The <= gives an empty text and the piece after a last newline a round too; end + 1 then
    // passes the size and ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the number matches the line in
        // the file.
        ++number;
        if (line.empty() || line.front() == '#') continue;
        if (!validUtf8(line)) {
            scenario.errors.push_back({number, "the line is not UTF-8 text"});
            continue;
        }
        try {
            Action action = parseLine(line, folder, panels);
            if (std::holds_alternative<Set>(action)) panels.settingsWaiting.push_back(number);
            // Both flags are worked out before the action is moved into the list; the index for
            // terminatedBy exists only after that.
            const bool terminates = std::holds_alternative<Terminate>(action);
            const bool dumpsTerminated = std::holds_alternative<Dump>(action) && panels.terminated[panels.current];
            scenario.directives.push_back({number, std::move(action)});
            if (terminates) panels.terminatedBy[panels.current] = scenario.directives.size() - 1;
            // Goes back to the terminate that ended the panel, as the run has to know at that
            // point whether a dump follows: in create, terminate, dump the terminate has index 1
            // and is marked when the dump is parsed.
            if (dumpsTerminated)
                std::get<Terminate>(scenario.directives[panels.terminatedBy[panels.current]].action).dumpedLater = true;
        } catch (const Refusal& r) {
            scenario.errors.push_back({number, r.message});
        }
    }
    // A stored setting only reaches panels created after it.
    for (int line : panels.settingsWaiting)
        scenario.errors.push_back({line, "no create follows, so this stored setting would reach no panel"});
    // The leftover settings were appended last; sorting puts them among the other errors by line.
    std::stable_sort(scenario.errors.begin(), scenario.errors.end(),
                     [](const ParseError& a, const ParseError& b) { return a.line < b.line; });
    return scenario;
}

}  // namespace sorvanel::trace
