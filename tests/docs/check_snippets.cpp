// sorvanel-doc-snippets SOURCE_DIR [PAGE...]
//   checks that every code block a page marks as showing a file of the source tree (see
//   snippets.h) shows it as it is; the pages are README.md and docs/*.md unless named.
// Exit code: 0 every block as its file, 1 a block that differs or a marker that cannot be
// checked, each said on a line, 2 a source tree that cannot be read or a bad command line.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "hosts/file_tree.h"
#include "tests/docs/snippets.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: sorvanel-doc-snippets SOURCE_DIR [PAGE...]\n";
        return 2;
    }
    try {
        const sorvanel::FileTree tree(argv[1]);
        const std::vector<std::string> pages =
            argc > 2 ? std::vector<std::string>(argv + 2, argv + argc) : sorvanel::docs::pagesOf(tree);
        sorvanel::docs::Outcome outcome;
        for (const std::string& page : pages) sorvanel::docs::checkPage(tree, page, outcome);
        for (const std::string& error : outcome.errors) std::cout << error << '\n';
        std::cout << outcome.blocks << (outcome.blocks == 1 ? " code block" : " code blocks") << " of " << pages.size()
                  << (pages.size() == 1 ? " page" : " pages") << " checked against the files they show";
        if (!outcome.errors.empty()) std::cout << ": " << outcome.errors.size() << " wrong";
        std::cout << std::endl;
        return outcome.errors.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "sorvanel-doc-snippets: " << e.what() << '\n';
        return 2;
    }
}
