# The core's sources, relative to src/: the one list the native build and the
# Windows build both compile.
set(SORVANEL_CORE_SOURCES
  automation/conversions.cpp
  automation/dispatch.cpp
  automation/failure.cpp
  automation/numbers.cpp
  automation/text.cpp
  errors/report_error.cpp
  geometry/hole_aufloesung.cpp
  geometry/hole_bild.cpp
  geometry/hole_ocx_namen.cpp
  geometry/pos_objekt.cpp
  ini/lookup.cpp
  ini/open_close.cpp
  module.cpp
  panel/background.cpp
  panel/countdown.cpp
  panel/element_table.cpp
  panel/footer_keys.cpp
  panel/lifecycle.cpp
  panel/placement.cpp
  panel/zeichne_lappen.cpp
  platform/element_model.cpp
  platform/element_set.cpp
  platform/std_files.cpp
  platform/surface_model.cpp
)
