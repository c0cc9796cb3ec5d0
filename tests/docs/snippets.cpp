#include "tests/docs/snippets.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "automation/failure.h"
#include "platform/std_files.h"

namespace sorvanel::docs {

namespace fs = std::filesystem;

namespace {

// A page or a file it shows that cannot be read within the bounds; the text says why.
class Unreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool consume(std::string_view& s, std::string_view prefix) {
    if (!s.starts_with(prefix)) return false;
    s.remove_prefix(prefix.size());
    return true;
}

// A line as an error quotes it: long ones cut, so that the error stays one readable line.
std::string inQuotes(std::string_view line) {
    constexpr std::size_t Shown = 160;
    return "\"" + std::string(line.substr(0, Shown)) + (line.size() > Shown ? "...\"" : "\"");
}

bool inside(const fs::path& path, const fs::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

std::vector<std::string> splitLines(const std::string& text, const std::string& name) {
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > MaxLineBytes)
            throw Unreadable(name + ":" + std::to_string(lines.size() + 1) + " is a line longer than " +
                             std::to_string(MaxLineBytes) + " bytes");
        lines.push_back(std::move(line));
        from = end + 1;
    }
    return lines;
}

// The lines of a file of the tree. Only a regular file inside the tree is opened, so a FIFO
// or a device never holds the check up, and a link that leads out is refused.
std::vector<std::string> readLines(const FileTree& tree, const std::string& name) {
    const fs::path fullName = tree.root() / name;
    FileDescriptor file;
    try {
        file = tree.openForReading(fullName.string());
    } catch (const Failure&) {
        std::error_code ec;
        const fs::file_status status = fs::status(fullName, ec);
        if (!fs::exists(status)) throw Unreadable("there is no file " + name);
        if (!fs::is_regular_file(status)) throw Unreadable(name + " is no regular file");
        const fs::path real = fs::weakly_canonical(fullName, ec);
        if (!ec && !inside(real, tree.root())) throw Unreadable(name + " leads out of the source tree, to " + real.string());
        throw Unreadable(name + " cannot be opened");
    }
    const std::string tooLarge = name + " is larger than " + std::to_string(MaxFileBytes) + " bytes";
    std::string text;
    try {
        if (fileSizeOf(file) > MaxFileBytes) throw Unreadable(tooLarge);
        const std::unique_ptr<InputFile> input = inputFileOf(std::move(file));
        char buffer[64 * 1024];
        // A file that grows while it is read stops at the bound all the same.
        for (std::size_t n; (n = input->read(buffer, sizeof buffer)) > 0;) {
            if (text.size() + n > MaxFileBytes) throw Unreadable(tooLarge);
            text.append(buffer, n);
        }
    } catch (const Failure& failure) {
        throw Unreadable(name + " cannot be read: " + failure.description());
    }
    return splitLines(text, name);
}

bool regionName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == '-';
    });
}

// The name of the region a line of a file marks, where it is a marker: a line that is only a
// comment holding "! [name]", //! [name], #! [name] or <!--! [name] -->.
std::optional<std::string_view> regionMarkerOf(std::string_view line) {
    std::string_view s = trimmed(line);
    if (!consume(s, "//!") && !consume(s, "#!")) {
        if (!consume(s, "<!--!") || !s.ends_with("-->")) return std::nullopt;
        s.remove_suffix(3);
    }
    s = trimmed(s);
    if (s.size() < 3 || s.front() != '[' || s.back() != ']') return std::nullopt;
    const std::string_view name = s.substr(1, s.size() - 2);
    if (!regionName(name)) return std::nullopt;
    return name;
}

// A page's line that marks a block: what it names, or why it is no marker that can be read.
struct Marker {
    bool is = false;
    std::string target;   // PATH or PATH#REGION
    std::string refusal;  // set where the line is meant as a marker but is written wrongly
};

Marker markerOf(std::string_view line) {
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos || indent > 3) return {};
    std::string_view s = line.substr(indent);
    if (!consume(s, "<!--")) return {};
    s = trimmed(s);
    if (!consume(s, "snippet")) return {};
    const std::string usage = "a snippet marker is written <!-- snippet: PATH --> or <!-- snippet: PATH#REGION -->";
    if (!consume(s, ":") || !s.ends_with("-->")) return {true, {}, usage};
    s.remove_suffix(3);
    s = trimmed(s);
    if (s.empty()) return {true, {}, "the snippet marker names no file: " + usage};
    return {true, std::string(s), {}};
}

// A code fence of a page: ``` or ~~~, or longer, with a language or not.
struct Fence {
    char mark;
    std::size_t length;
    std::size_t indent;
};

std::optional<Fence> openingFence(std::string_view line) {
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos || indent > 3) return std::nullopt;
    const char mark = line[indent];
    if (mark != '`' && mark != '~') return std::nullopt;
    const std::size_t length = std::min(line.find_first_not_of(mark, indent), line.size()) - indent;
    if (length < 3) return std::nullopt;
    // A backtick fence's language holds no backtick.
    if (mark == '`' && line.find('`', indent + length) != std::string_view::npos) return std::nullopt;
    return Fence{mark, length, indent};
}

bool closes(const Fence& fence, std::string_view line) {
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos || indent > 3) return false;
    const std::size_t end = std::min(line.find_first_not_of(fence.mark, indent), line.size());
    return end - indent >= fence.length && blank(line.substr(end));
}

// Why a snippet's path is refused, or nothing: it must name a file of the source tree from
// its top, so an absolute path and any ".." are refused before anything is opened.
std::optional<std::string> pathRefusal(const std::string& path) {
    if (path.empty()) return "the snippet marker names no file";
    if (std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return inQuotes(path) + " holds a control character";
    if (path.front() == '/' || path.front() == '\\' || (path.size() > 1 && path[1] == ':'))
        return path + " is absolute: a snippet names a file by its path from the top of the source tree";
    if (path.find('\\') != std::string::npos) return path + " is written with \\: a snippet's path is written with /";
    for (std::size_t from = 0; from <= path.size();) {
        const std::size_t end = std::min(path.find('/', from), path.size());
        if (path.compare(from, end - from, "..") == 0) return path + " leaves the source tree by ..";
        from = end + 1;
    }
    return std::nullopt;
}

// What a block must show: lines with where each is in the file.
struct Shown {
    std::vector<std::string> lines;
    std::vector<std::size_t> lineNumbers;
};

// Lines [from, to) of a file without the region markers, with their common indentation taken off.
Shown shownOf(const std::vector<std::string>& file, std::size_t from, std::size_t to) {
    Shown shown;
    std::optional<std::string_view> common;
    for (std::size_t i = from; i < to; ++i) {
        if (regionMarkerOf(file[i])) continue;
        const std::string& line = file[i];
        shown.lines.push_back(blank(line) ? std::string() : line);
        shown.lineNumbers.push_back(i + 1);
        if (blank(line)) continue;
        const std::string_view lead = std::string_view(line).substr(0, line.find_first_not_of(" \t"));
        if (!common) common = lead;
        else common = common->substr(0, std::mismatch(common->begin(), common->end(), lead.begin(), lead.end()).first -
                                            common->begin());
    }
    // The common indentation is a prefix of every line not empty.
    const std::size_t cut = common ? common->size() : 0;
    for (std::string& line : shown.lines)
        if (!line.empty()) line.erase(0, cut);
    return shown;
}

// The region's lines of a file, or why there are none.
std::optional<std::string> regionOf(const std::vector<std::string>& file, const std::string& path,
                                    std::string_view name, Shown& shown) {
    std::vector<std::size_t> markers;
    for (std::size_t i = 0; i < file.size(); ++i)
        if (regionMarkerOf(file[i]) == name) markers.push_back(i);
    const std::string region = "the region [" + std::string(name) + "]";
    if (markers.empty()) return path + " has no region [" + std::string(name) + "]";
    if (markers.size() == 1) return region + " of " + path + ":" + std::to_string(markers[0] + 1) + " is opened and not closed";
    if (markers.size() > 2)
        return region + " of " + path + ":" + std::to_string(markers[2] + 1) +
               " is marked a third time: a region is one pair of marker lines";
    shown = shownOf(file, markers[0] + 1, markers[1]);
    return std::nullopt;
}

}  // namespace

void checkPage(const FileTree& tree, const std::string& page, Outcome& outcome) {
    const auto fail = [&](std::size_t line, const std::string& what) {
        outcome.errors.push_back(page + ":" + std::to_string(line) + ": " + what);
    };
    if (const std::optional<std::string> refusal = pathRefusal(page)) {
        outcome.errors.push_back(*refusal);
        return;
    }
    std::vector<std::string> lines;
    try {
        lines = readLines(tree, page);
    } catch (const Unreadable& e) {
        outcome.errors.push_back(e.what());
        return;
    }
    std::optional<Fence> in;  // the code block the page is in; a marker shown inside one is an example
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (in) {
            if (closes(*in, lines[i])) in.reset();
            continue;
        }
        if ((in = openingFence(lines[i]))) continue;
        const Marker marker = markerOf(lines[i]);
        if (!marker.is) continue;
        const std::size_t markerLine = i + 1;
        if (!marker.refusal.empty()) {
            fail(markerLine, marker.refusal);
            continue;
        }
        std::size_t open = i + 1;
        while (open < lines.size() && blank(lines[open])) ++open;
        const std::optional<Fence> fence = open < lines.size() ? openingFence(lines[open]) : std::nullopt;
        if (!fence) {
            fail(markerLine, "the snippet marker of " + marker.target + " is not followed by a code block");
            continue;
        }
        std::size_t close = open + 1;
        while (close < lines.size() && !closes(*fence, lines[close])) ++close;
        if (close == lines.size()) {
            fail(open + 1, "the code block of " + marker.target + " is not closed");
            return;
        }
        i = close;

        const std::size_t hash = marker.target.rfind('#');
        const std::string path = marker.target.substr(0, hash);
        const std::string region = hash == std::string::npos ? std::string() : marker.target.substr(hash + 1);
        if (const std::optional<std::string> refusal = pathRefusal(path)) {
            fail(markerLine, *refusal);
            continue;
        }
        if (hash != std::string::npos && !regionName(region)) {
            fail(markerLine, inQuotes(region) + " is no region's name: letters, digits, '_', '.' and '-'");
            continue;
        }
        Shown shown;
        try {
            const std::vector<std::string> file = readLines(tree, path);
            if (region.empty()) {
                shown = shownOf(file, 0, file.size());
            } else if (const std::optional<std::string> missing = regionOf(file, path, region, shown)) {
                fail(markerLine, *missing);
                continue;
            }
        } catch (const Unreadable& e) {
            fail(markerLine, e.what());
            continue;
        }
        ++outcome.blocks;

        // The block's lines, as far into the fence as the fence itself is indented.
        std::vector<std::string> block;
        for (std::size_t k = open + 1; k < close; ++k) {
            std::string_view line = lines[k];
            line.remove_prefix(std::min(fence->indent, std::min(line.find_first_not_of(' '), line.size())));
            block.push_back(blank(line) ? std::string() : std::string(line));
        }
        for (std::size_t k = 0; k < std::max(block.size(), shown.lines.size()); ++k) {
            const std::size_t pageLine = open + 2 + k;
            if (k >= shown.lines.size()) {
                fail(pageLine, "the block goes on past the end of " + marker.target + ": " + inQuotes(block[k]));
            } else if (k >= block.size()) {
                fail(close + 1, "the block ends before " + marker.target + " does, which goes on at " + path + ":" +
                                    std::to_string(shown.lineNumbers[k]) + " with " + inQuotes(shown.lines[k]));
            } else if (block[k] != shown.lines[k]) {
                fail(pageLine, "the block differs from " + marker.target + ": the page has " + inQuotes(block[k]) + ", " +
                                   path + ":" + std::to_string(shown.lineNumbers[k]) + " has " + inQuotes(shown.lines[k]));
            } else {
                continue;
            }
            break;
        }
    }
}

std::vector<std::string> pagesOf(const FileTree& tree) {
    std::vector<std::string> pages;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(tree.root() / "README.md", ec))) pages.push_back("README.md");
    std::vector<std::string> docs;
    for (fs::directory_iterator it(tree.root() / "docs", ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".md") continue;
        if (docs.size() == MaxPages) throw std::runtime_error("more than " + std::to_string(MaxPages) + " pages in docs/");
        docs.push_back("docs/" + it->path().filename().string());
    }
    std::sort(docs.begin(), docs.end());
    pages.insert(pages.end(), docs.begin(), docs.end());
    return pages;
}

}  // namespace sorvanel::docs
