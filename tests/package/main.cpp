// core-example TREE: resolves the control's INI file in a host's tree and reads a
// parameter as the control would.
#include <cstdio>

#include <sorvanel/automation/conversions.h>
#include <sorvanel/automation/failure.h>
#include <sorvanel/hosts/file_tree.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    try {
        const sorvanel::FileTree tree(argv[1]);
        std::printf("%s\n", tree.resolve("sorvanel\\SORVANEL.INI").c_str());
        return sorvanel::toByte(sorvanel::Variant(std::string("3"))) == 3 ? 0 : 1;
    } catch (const sorvanel::Failure& f) {
        std::fprintf(stderr, "%s\n", f.description().c_str());
        return 1;
    }
}
