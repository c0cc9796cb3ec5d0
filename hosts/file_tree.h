#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sorvanel {

// A host's file tree: relative names, written with "\" or "/", resolve to full
// names inside one folder. Letter case is ignored for every part of the name that
// exists; a part that does not exist keeps its spelling, so a missing file still
// resolves. A name that would leave the tree fails.
class FileTree {
public:
    // Fails with std::runtime_error when the folder does not exist.
    explicit FileTree(const std::filesystem::path& root);

    const std::filesystem::path& root() const { return root_; }

    // The full name; fails with a Failure for a name outside the tree.
    std::string resolve(std::string_view name) const;

private:
    std::filesystem::path root_;
};

}  // namespace sorvanel
