#include "hosts/file_tree.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "automation/failure.h"
#include "automation/text.h"

namespace fs = std::filesystem;

namespace sorvanel {
namespace {

Failure outsideTree() { return failure(err::PathFileAccessError, "HostService"); }

// Names are UTF-8 text; on Windows a plain string would be read in the ANSI code page.
fs::path pathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string textOf(const fs::path& path) {
    std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

bool isInside(const fs::path& path, const fs::path& root) {
    auto r = root.begin(), p = path.begin();
    for (; r != root.end(); ++r, ++p)
        if (p == path.end() || *p != *r) return false;
    return true;
}

// Where folder / relative leads once every link in it is followed, a link to something
// that does not exist included (a file written there would go where it points); nothing
// for a loop or a link that cannot be read. folder itself holds no link.
std::optional<fs::path> followed(const fs::path& folder, const fs::path& relative) {
    std::vector<fs::path> todo(relative.begin(), relative.end());
    std::reverse(todo.begin(), todo.end());
    fs::path done = folder;
    int links = 0;
    while (!todo.empty()) {
        fs::path part = std::move(todo.back());
        todo.pop_back();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            done = done.parent_path();  // done holds no link, so its parent is the real one
            continue;
        }
        if (part == part.root_path()) {
            done = part;
            continue;
        }
        fs::path next = done / part;
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(next, ec))) {
            done = std::move(next);
            continue;
        }
        fs::path target = fs::read_symlink(next, ec);
        if (ec || ++links > 40) return std::nullopt;
        std::vector<fs::path> more(target.begin(), target.end());
        todo.insert(todo.end(), more.rbegin(), more.rend());
    }
    return done;
}

// The entry of folder whose name matches part when both are upper-cased; part itself when none does.
std::string matchingEntry(const fs::path& folder, const std::string& part) {
    std::error_code ec;
    if (fs::exists(folder / pathOf(part), ec)) return part;
    const std::string wanted = upperCase(part);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = textOf(it->path().filename());
        if (upperCase(name) == wanted) return name;
    }
    return part;
}

}  // namespace

FileTree::FileTree(const fs::path& root) {
    const auto& name = root.native();
    if (name.find(fs::path::value_type{}) != name.npos) {
        std::string shown;
        for (char c : textOf(root)) shown += c ? std::string(1, c) : std::string("\\0");
        throw BadName("the name \"" + shown + "\" holds a NUL character");
    }
    std::error_code ec;
    if (!fs::is_directory(root, ec)) throw std::runtime_error("not a folder: " + root.string());
    root_ = fs::canonical(root, ec);
    if (ec) throw std::runtime_error("cannot open the folder " + root.string() + ": " + ec.message());
    rootName_ = textOf(root_);
}

std::string FileTree::resolve(std::string_view name) const {
    std::string relative(name);
    for (char& c : relative)
        if (c == '\\') c = '/';
    if (relative.empty() || relative.find('\0') != std::string::npos) throw failure(err::BadFileNameOrNumber, "HostService");
    if (relative.front() == '/' || (relative.size() > 1 && relative[1] == ':')) throw outsideTree();

    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t slash = relative.find('/', start);
        if (slash == std::string::npos) slash = relative.size();
        std::string part = relative.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) throw outsideTree();
            parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }

    fs::path full = root_, relativePath;
    for (const std::string& part : parts) {
        const std::string entry = matchingEntry(full, part);
        full /= pathOf(entry);
        relativePath /= pathOf(entry);
    }

    // A symbolic link inside the tree may still point out of it.
    std::optional<fs::path> real = followed(root_, relativePath);
    if (!real || !isInside(*real, root_)) throw outsideTree();
    return textOf(full);
}

bool FileTree::holds(const std::string& fullName) const {
    // Every name resolve gives begins so; one that then climbs out is held all the same, and
    // its open finds it outside.
    const auto separator = [](char c) { return c == '/' || c == static_cast<char>(fs::path::preferred_separator); };
    const std::string& root = rootName_;
    if (!fullName.starts_with(root) || fullName.size() == root.size()) return false;
    return separator(root.back()) || separator(fullName[root.size()]);  // the root may be "/" itself
}

FileDescriptor FileTree::openForReading(const std::string& fullName) const {
    FileDescriptor file = openRegularFile(fullName);
    // Where the open descriptor is, not where the name pointed a moment ago: a link swapped
    // in between the check and the open cannot lead it out.
    const std::optional<std::string> real = realNameOf(file, fullName);
    if (!real || !isInside(pathOf(*real), root_)) throw failure(err::FileNotFound);
    return file;
}

std::unique_ptr<OutputFile> FileTree::createForWriting(const std::string& fullName) const {
    return createStdFileForWriting(fullName, [this](const std::string& real) { return isInside(pathOf(real), root_); });
}

FileDescriptor openForReading(const std::optional<FileTree>& tree, const std::string& fullName) {
    if (tree && tree->holds(fullName)) return tree->openForReading(fullName);
    return openRegularFile(fullName);
}

std::unique_ptr<OutputFile> createForWriting(const std::optional<FileTree>& tree, const std::string& fullName) {
    if (tree && tree->holds(fullName)) return tree->createForWriting(fullName);
    return createStdFileForWriting(fullName);
}

}  // namespace sorvanel
