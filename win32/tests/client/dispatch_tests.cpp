#include "check.h"
#include "tests.h"

namespace wine_test {
int dispatch(const std::wstring&) { fail("not written yet"); return summary(); }
}  // namespace wine_test
