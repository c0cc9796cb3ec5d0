// consumer: the panel's size for a host's resolution and a host parameter's conversion, as
// the control computes them, with nothing but the core and the standard library.
#include <cstdio>
#include <string>

#include <sorvanel/automation/conversions.h>
#include <sorvanel/geometry/mglobal.h>

int main() {
    const sorvanel::PixelSize size = sorvanel::panelExtent(1024).pixels(15, 15);
    const int machine = sorvanel::toInteger(sorvanel::Variant(std::string("3")));
    std::printf("%d x %d, machine %d\n", size.width, size.height, machine);
    return size == sorvanel::PixelSize{1024, 768} && machine == 3 ? 0 : 1;
}
