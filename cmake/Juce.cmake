# JUCE's modules compiled once into one position-independent static library
# that the plug-in, the tests and the tools link.

set(TV_JUCE_MODULES_DIR "" CACHE PATH "Folder holding JUCE 7.0.5's modules")
if(NOT TV_JUCE_MODULES_DIR)
  foreach(candidate "${CMAKE_SOURCE_DIR}/.deps/juce/usr/share/juce/modules" "/usr/share/juce/modules")
    if(EXISTS "${candidate}/juce_core/juce_core.h")
      set(TV_JUCE_MODULES_DIR "${candidate}" CACHE PATH "" FORCE)
      break()
    endif()
  endforeach()
endif()
if(NOT EXISTS "${TV_JUCE_MODULES_DIR}/juce_core/juce_core.h")
  message(FATAL_ERROR "JUCE modules not found: run scripts/deps.sh")
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(TV_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(TV_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

set(TV_JUCE_MODULE_LIST
  juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
  juce_gui_extra juce_audio_basics juce_audio_processors)

set(_juce_sources "")
foreach(m IN LISTS TV_JUCE_MODULE_LIST)
  list(APPEND _juce_sources "${TV_JUCE_MODULES_DIR}/${m}/${m}.cpp")
endforeach()

add_library(tv_juce STATIC ${_juce_sources})
set_target_properties(tv_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(tv_juce SYSTEM PUBLIC "${TV_JUCE_MODULES_DIR}")
target_compile_features(tv_juce PUBLIC cxx_std_17)

set(_juce_defs
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STANDALONE_APPLICATION=0
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_USE_DARK_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0
  JUCE_PLUGINHOST_VST=0
  JUCE_PLUGINHOST_VST3=0
  JUCE_PLUGINHOST_LADSPA=0
  JUCE_PLUGINHOST_LV2=0
  JUCE_PLUGINHOST_AU=0
  JUCE_PLUGINHOST_ARA=0
  JUCE_MODAL_LOOPS_PERMITTED=0
  JUCE_DONT_DECLARE_PROJECTINFO=1)
foreach(m IN LISTS TV_JUCE_MODULE_LIST)
  list(APPEND _juce_defs JUCE_MODULE_AVAILABLE_${m}=1)
endforeach()
target_compile_definitions(tv_juce PUBLIC ${_juce_defs}
  $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
  $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
# JUCE's own sources keep their own warnings to themselves.
target_compile_options(tv_juce PRIVATE -w)
target_link_libraries(tv_juce PUBLIC PkgConfig::TV_FREETYPE PkgConfig::TV_IMAGE_LIBS ZLIB::ZLIB
  Threads::Threads ${CMAKE_DL_LIBS} rt)
