# Fails when a source includes a header of a layer above its own: each
# folder may include only its own headers and those of the folders below.
# Run as a script: cmake -DSOURCE_DIR=... -P CheckLayering.cmake
set(_layers
  "framework:framework"
  "engine:engine"
  "sequencer:sequencer engine framework"
  "drummachine:drummachine sequencer engine framework"
  "gui/toolkit:gui/toolkit framework"
  "gui/skin:gui/skin gui/toolkit framework"
  "gui/editor:gui/editor gui/skin gui/toolkit drummachine sequencer engine framework")
set(_projectFolders framework engine sequencer drummachine gui/toolkit gui/skin gui/editor plugin tools tests bench)

set(_failures "")
foreach(_layer IN LISTS _layers)
  string(REPLACE ":" ";" _parts "${_layer}")
  list(GET _parts 0 _dir)
  list(GET _parts 1 _allowed)
  separate_arguments(_allowed)
  file(GLOB _files "${SOURCE_DIR}/${_dir}/*.cpp" "${SOURCE_DIR}/${_dir}/*.h")
  foreach(_file IN LISTS _files)
    file(STRINGS "${_file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line IN LISTS _includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" _header "${_line}")
      get_filename_component(_headerDir "${_header}" DIRECTORY)
      if(_headerDir STREQUAL "")
        continue()
      endif()
      list(FIND _projectFolders "${_headerDir}" _isProject)
      string(REGEX MATCH "^[^/]+" _top "${_headerDir}")
      list(FIND _projectFolders "${_top}" _topIsProject)
      if(_isProject EQUAL -1 AND _topIsProject EQUAL -1 AND NOT _headerDir MATCHES "^gui/")
        continue()
      endif()
      list(FIND _allowed "${_headerDir}" _ok)
      if(_ok EQUAL -1)
        file(RELATIVE_PATH _rel "${SOURCE_DIR}" "${_file}")
        list(APPEND _failures "${_rel} includes ${_header}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_failures)
  list(JOIN _failures "\n  " _text)
  message(FATAL_ERROR "includes that point upward:\n  ${_text}")
endif()
