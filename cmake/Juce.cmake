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

# One JUCE library from the module sources; `pluginhost_vst` switches on
# JUCE's VST2 hosting, which only a test uses.
function(tv_juce_library name pluginhost_vst)
  add_library(${name} STATIC ${_juce_sources})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${name} SYSTEM PUBLIC "${TV_JUCE_MODULES_DIR}")
  target_compile_features(${name} PUBLIC cxx_std_17)

  set(_juce_defs
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_DARK_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_PLUGINHOST_VST=${pluginhost_vst}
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
  target_compile_definitions(${name} PUBLIC ${_juce_defs}
    $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
    $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
  # JUCE's own sources keep their own warnings to themselves.
  target_compile_options(${name} PRIVATE -w)
  target_link_libraries(${name} PUBLIC PkgConfig::TV_FREETYPE PkgConfig::TV_IMAGE_LIBS ZLIB::ZLIB
    Threads::Threads ${CMAKE_DL_LIBS} rt)
endfunction()

# A fuzz build made by another compiler may link the JUCE library of a release
# build instead of compiling JUCE again (same options, so the same layout).
set(TV_JUCE_PREBUILT "" CACHE FILEPATH "A libtv_juce.a of a release build to link instead of compiling JUCE")
if(TV_JUCE_PREBUILT)
  add_library(tv_juce INTERFACE)
  target_include_directories(tv_juce SYSTEM INTERFACE "${TV_JUCE_MODULES_DIR}")
  target_compile_features(tv_juce INTERFACE cxx_std_17)
  set(_juce_defs JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 JUCE_STANDALONE_APPLICATION=0 JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0 JUCE_LOAD_CURL_SYMBOLS_LAZILY=0 JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_USE_DARK_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0 JUCE_PLUGINHOST_VST=0 JUCE_PLUGINHOST_VST3=0 JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0 JUCE_PLUGINHOST_AU=0 JUCE_PLUGINHOST_ARA=0 JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_DONT_DECLARE_PROJECTINFO=1 NDEBUG=1)
  foreach(m IN LISTS TV_JUCE_MODULE_LIST)
    list(APPEND _juce_defs JUCE_MODULE_AVAILABLE_${m}=1)
  endforeach()
  target_compile_definitions(tv_juce INTERFACE ${_juce_defs})
  target_link_libraries(tv_juce INTERFACE "${TV_JUCE_PREBUILT}" PkgConfig::TV_FREETYPE PkgConfig::TV_IMAGE_LIBS
    ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS} rt)
else()
  tv_juce_library(tv_juce 0)
endif()

# A second JUCE with its VST2 host, for the test that loads the plug-in as a
# JUCE host does. JUCE reads the interface from pluginterfaces/vst2.x/; Debian's
# fst header stands in for it through a copy made here with fst's known gaps
# filled: a fixed speaker array, full-size pin records, the pin and automation
# flags and the opcodes it does not number.
if(TV_BUILD_TESTS)
  find_path(TV_FST_INCLUDE_DIR pluginterfaces/fst/fst.h)
  if(TV_FST_INCLUDE_DIR)
    set(_shim "${CMAKE_BINARY_DIR}/generated/fst-shim")
    file(READ "${TV_FST_INCLUDE_DIR}/pluginterfaces/fst/fst.h" _fst)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${TV_FST_INCLUDE_DIR}/pluginterfaces/fst/fst.h")
    string(REPLACE "t_fstSpeakerProperties speakers[];" "t_fstSpeakerProperties speakers[8];" _fst "${_fst}")
    string(REPLACE "  char shortLabel[8];\n} FST_UNKNOWN(t_fstPinProperties);"
                   "  char shortLabel[8];\n  char future[48];\n} FST_UNKNOWN(t_fstPinProperties);" _fst "${_fst}")
    foreach(_flag "PinIsActive=1" "PinIsStereo=2" "PinUseSpeaker=4" "AutomationWriting=64" "AutomationReading=128")
      string(REPLACE "=" ";" _pair "${_flag}")
      list(GET _pair 0 _n)
      list(GET _pair 1 _v)
      string(REPLACE "FST_FLAG_UNKNOWN(${_n})" "kVst${_n} = ${_v}" _fst "${_fst}")
    endforeach()
    foreach(_op "UpdateDisplay=42" "Idle=3" "IOChanged=13" "GetAutomationState=24" "GetInputLatency=18"
                "GetOutputLatency=19" "GetDirectory=41" "GetLanguage=38" "PinConnected=4" "NeedIdle=14"
                "OpenFileSelector=45" "CloseFileSelector=46" "WillReplaceOrAccumulate=22" "SetTime=9"
                "VendorSpecific=35" "GetNumAutomatableParameters=11" "GetParameterQuantization=12" "SetIcon=36"
                "OpenWindow=39" "CloseWindow=40" "GetOutputSpeakerArrangement=31"
                "GetInputSpeakerArrangement=49" "EditFile=47" "GetChunkFile=48" "GetNextPlug=21"
                "GetPreviousPlug=20" "SetOutputSampleRate=30" "OfflineStart=25" "OfflineRead=26"
                "OfflineWrite=27" "OfflineGetCurrentPass=28" "OfflineGetCurrentMetaPass=29")
      string(REPLACE "=" ";" _pair "${_op}")
      list(GET _pair 0 _n)
      list(GET _pair 1 _v)
      string(REPLACE "FST_HOST_OPCODE_UNKNOWN(${_n})" "FST_HOST_OPCODE(${_n}, ${_v})" _fst "${_fst}")
    endforeach()
    foreach(_op "GetTailSize=52" "Idle=53" "GetNumMidiInputChannels=78" "GetNumMidiOutputChannels=79"
                "SetBypass=44" "KeysRequired=57" "EditDraw=16" "EditMouse=17" "EditSleep=21" "EditTop=20"
                "ConnectInput=31" "ConnectOutput=32" "BeginSetProgram=67" "EndSetProgram=68")
      string(REPLACE "=" ";" _pair "${_op}")
      list(GET _pair 0 _n)
      list(GET _pair 1 _v)
      string(REPLACE "FST_EFFECT_OPCODE_UNKNOWN(${_n})" "FST_EFFECT_OPCODE(${_n}, ${_v})" _fst "${_fst}")
    endforeach()
    file(WRITE "${_shim}/pluginterfaces/vst2.x/fst.h" "${_fst}")
    foreach(_h aeffect.h aeffectx.h)
      file(WRITE "${_shim}/pluginterfaces/vst2.x/${_h}" "#pragma once\n#define FST2VST 1\n#include \"fst.h\"\n")
    endforeach()

    tv_juce_library(tv_juce_vsthost 1)
    target_include_directories(tv_juce_vsthost PRIVATE "${_shim}")
    target_compile_options(tv_juce_vsthost PRIVATE -Wno-cpp -Wno-deprecated-declarations)
  endif()
endif()
