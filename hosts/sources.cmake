# The host library's sources, relative to hosts/: the one list the native build and
# the Windows build both compile.
set(SORVANEL_HOSTS_SOURCES
  error_messenger.cpp
  file_tree.cpp
  font_class.cpp
  footer_keys.cpp
  heading.cpp
  key_holds.cpp
  language_table.cpp
  map_parameter_service.cpp
  panel_fit.cpp
  picture_header.cpp
  tree_host_service.cpp
)
