# The warnings every C++ source of the project is held to, natively and in the
# Windows build alike.
set(SORVANEL_WARNING_FLAGS
  -Wall -Wextra -Wpedantic -Wconversion -Wno-sign-conversion -Wno-missing-field-initializers)
