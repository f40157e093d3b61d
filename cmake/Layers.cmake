# The layers of src/, from the bottom up. Code of a layer includes and links its own layer and
# those below it, never one above:
# - vx_layer(<target> <layer>) gives the target one include root, layers/<layer>/ in the build
#   folder, which holds links to just those layers' folders; an include of a layer above it does
#   not compile.
# - vx_check_layers(), once every target exists, fails the configuration when a target links a
#   library of a layer above its own (that library's include root would come with it).
set(VX_LAYERS common platform discovery app)

function(vx_layer target layer)
  list(FIND VX_LAYERS ${layer} rank)
  if(rank LESS 0)
    message(FATAL_ERROR "vx_layer: ${layer} is not one of the layers (${VX_LAYERS})")
  endif()
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  foreach(below RANGE ${rank})
    list(GET VX_LAYERS ${below} visible)
    if(NOT IS_SYMLINK ${root}/${visible})
      file(MAKE_DIRECTORY ${root})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${visible} ${root}/${visible} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
  set_property(TARGET ${target} PROPERTY VX_LAYER ${layer})
  set_property(GLOBAL APPEND PROPERTY VX_LAYERED_TARGETS ${target})
endfunction()

function(vx_check_layers)
  get_property(targets GLOBAL PROPERTY VX_LAYERED_TARGETS)
  foreach(target ${targets})
    get_target_property(layer ${target} VX_LAYER)
    list(FIND VX_LAYERS ${layer} rank)
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(linked IN LISTS links interface_links)
      if(NOT TARGET ${linked})
        continue()
      endif()
      get_target_property(linked_layer ${linked} VX_LAYER)
      if(NOT linked_layer)
        continue()
      endif()
      list(FIND VX_LAYERS ${linked_layer} linked_rank)
      if(linked_rank GREATER rank)
        message(FATAL_ERROR "${target} (layer ${layer}) links ${linked} of the ${linked_layer} layer above it")
      endif()
    endforeach()
  endforeach()
endfunction()
