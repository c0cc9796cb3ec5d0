#pragma once

// The code blocks of the project's pages that show a file of the source tree, checked against
// it. A page marks such a block with a line of its own before it:
//     <!-- snippet: qt/example/main.cpp -->           the whole file
//     <!-- snippet: quick/example/Main.qml#item -->   the region named item
// and the fenced code block that follows (blank lines between allowed) must hold the file or
// the region, line for line. A region lies between two lines that are each only a comment with
// the marker "! [name]": //! [item], #! [item] or <!--! [item] -->. The marker lines are not
// shown, neither its own nor those of other regions inside it, and a region is compared with
// its common leading indentation taken off. A line of blanks counts as an empty line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/file_tree.h"

namespace sorvanel::docs {

// The most bytes read of a page or a file it shows, and of one line of either.
inline constexpr std::uint64_t MaxFileBytes = 4u << 20;
inline constexpr std::size_t MaxLineBytes = 16u << 10;
// The most pages in docs/.
inline constexpr std::size_t MaxPages = 1000;

struct Outcome {
    int blocks = 0;                   // code blocks compared with what they show
    std::vector<std::string> errors;  // each "PAGE:LINE: what is wrong"
};

// Checks the marked code blocks of page, a name relative to the tree's top, into outcome.
void checkPage(const FileTree& tree, const std::string& page, Outcome& outcome);

// The pages of a source tree: README.md and the docs/*.md there are, in the order of their
// names. Fails with std::runtime_error for more than MaxPages.
std::vector<std::string> pagesOf(const FileTree& tree);

}  // namespace sorvanel::docs
