# The libraries bottom up, one entry each: "target|folder|what it links".
# The build makes each library from its folder with these links, and
# CheckLayering.cmake derives from them which folders a source may include:
# its own and those of every library of this list it links, directly or
# through another. A new subsystem, or a new link between two, is one edit here.
set(TV_LAYERS
  "tv_framework|framework|tv_juce tv_resources EXPAT::EXPAT"
  "tv_engine|engine|tv_juce"
  "tv_sequencer|sequencer|tv_engine tv_framework"
  "tv_drummachine|drummachine|tv_engine tv_sequencer tv_framework"
  "tv_gui_toolkit|gui/toolkit|tv_framework"
  "tv_gui_skin|gui/skin|tv_gui_toolkit"
  "tv_gui_editor|gui/editor|tv_gui_skin tv_drummachine")

# Folders of our own that hold no library: what they include is not checked,
# but no layer may include them.
set(TV_UNLAYERED_FOLDERS plugin tools tests bench)

# Splits one entry of TV_LAYERS into the target, its folder and its links (a list).
function(tv_layer_parts entry targetVar folderVar linksVar)
  string(REPLACE "|" ";" _parts "${entry}")
  list(GET _parts 0 _target)
  list(GET _parts 1 _folder)
  list(GET _parts 2 _links)
  separate_arguments(_links)
  set(${targetVar} "${_target}" PARENT_SCOPE)
  set(${folderVar} "${_folder}" PARENT_SCOPE)
  set(${linksVar} "${_links}" PARENT_SCOPE)
endfunction()
