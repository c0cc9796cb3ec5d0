#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/std_files.h"

namespace sorvanel {

// A name from outside that holds a NUL character: every call of the system would take it cut
// short there, for another name, so it names nothing. Its text shows the NUL as \0.
class BadName : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A host's file tree: relative names, written with "\" or "/", resolve to full
// names inside one folder. Letter case is ignored for every part of the name that
// exists; a part that does not exist keeps its spelling, so a missing file still
// resolves. A name that would leave the tree fails, and so does the open of a file
// that has left it since its name was resolved.
class FileTree {
public:
    // Fails with std::runtime_error when the folder does not exist, with BadName for a name
    // with a NUL character in it.
    explicit FileTree(const std::filesystem::path& root);

    const std::filesystem::path& root() const { return root_; }

    // The full name; fails with a Failure for a name outside the tree.
    std::string resolve(std::string_view name) const;

    // Whether a full name lies in the tree's folder, as every name resolve gives does.
    bool holds(const std::string& fullName) const;

    // Opens a full name in the tree for reading as openRegularFile does, and keeps the file
    // only when the file opened lies inside the tree: a link put on the way since the name
    // was resolved that leads out makes it a file that is not there ("File not found").
    FileDescriptor openForReading(const std::string& fullName) const;

    // Creates a full name in the tree for writing as createStdFileForWriting does, replacing
    // the file there only once the new one is whole, and only where the file it writes lies
    // inside the tree, every link followed: a link that leads out, or was put on the way since
    // the name was resolved, makes it a file that is not there ("File not found").
    std::unique_ptr<OutputFile> createForWriting(const std::string& fullName) const;

private:
    std::filesystem::path root_;
    std::string rootName_;  // root_ as UTF-8 text
};

// Opens a full name for reading: through the tree when the tree holds the name, so that
// the file must still be inside it; as it is without a tree or for a name outside its folder,
// which no resolve in it gave.
FileDescriptor openForReading(const std::optional<FileTree>& tree, const std::string& fullName);
// And creates one for writing, by the same rule.
std::unique_ptr<OutputFile> createForWriting(const std::optional<FileTree>& tree, const std::string& fullName);

}  // namespace sorvanel
