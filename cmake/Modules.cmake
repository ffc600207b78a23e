# rc_module(DEPS <targets...>)
# Makes a static library of every source in the calling folder, named after its path below src/
# (src/platform/core -> platform_core, src/traffic -> traffic). Includes are written from src/:
# #include "platform/core/SceneObject.h".
function(rc_module)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name ${rel})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  set_property(GLOBAL APPEND PROPERTY RC_MODULES ${name})
endfunction()

# rc_embed_text(<target> <Name> <file below assets/>)
# Builds the text of an asset into the target, so a first start needs no files beside the binary:
# #include "assets/<Name>.h" gives `inline constexpr const char* <Name>` holding the file's text.
# Configuring again (any build after the file changes) refreshes it.
function(rc_embed_text target name asset)
  set(source ${PROJECT_SOURCE_DIR}/assets/${asset})
  file(READ ${source} RC_ASSET_TEXT)
  set(RC_ASSET_NAME ${name})
  set(RC_ASSET_FILE ${asset})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/EmbeddedAsset.h.in ${CMAKE_BINARY_DIR}/generated/assets/${name}.h @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()
