# kel_header_check: every header under src/ and tools/ compiles on its own. One generated .cpp per
# header includes only that header; the object library compiles them and links nothing. A header
# whose own .cpp (beside it, same name) includes it before anything else is left out: the build
# compiles it on its own already. A header that reaches an optional library (SDL2) is checked only
# when that library is there.
set(KEL_HEADER_CHECK_DIR ${CMAKE_BINARY_DIR}/header_check)
file(GLOB_RECURSE KEL_CHECKED_HEADERS CONFIGURE_DEPENDS
  RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/tools/*.h)
set(KEL_HEADER_CHECK_SOURCES)
foreach(header ${KEL_CHECKED_HEADERS})
  if(NOT KEL_HAVE_SDL)
    file(STRINGS ${CMAKE_SOURCE_DIR}/${header} sdl_lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]SDL")
    if(sdl_lines)
      continue()
    endif()
  endif()
  # The include is written as the code writes it: relative to src/ or tools/.
  string(REGEX REPLACE "^(src|tools)/" "" include_name ${header})
  string(REGEX REPLACE "\\.h$" ".cpp" own_source ${CMAKE_SOURCE_DIR}/${header})
  if(EXISTS ${own_source})
    file(STRINGS ${own_source} first_directive REGEX "^[ \t]*#" LIMIT_COUNT 1)
    if(first_directive MATCHES "^[ \t]*#[ \t]*include[ \t]*\"${include_name}\"")
      continue()
    endif()
  endif()
  string(REGEX REPLACE "[/.]" "_" stem ${header})
  set(out ${KEL_HEADER_CHECK_DIR}/${stem}.cpp)
  file(CONFIGURE OUTPUT ${out} CONTENT "#include \"${include_name}\"\n" @ONLY)
  list(APPEND KEL_HEADER_CHECK_SOURCES ${out})
endforeach()
# Part of the default build only where KEL_HEADER_CHECK is on; `--target kel_header_check` always.
if(KEL_HEADER_CHECK)
  add_library(kel_header_check OBJECT ${KEL_HEADER_CHECK_SOURCES})
else()
  add_library(kel_header_check OBJECT EXCLUDE_FROM_ALL ${KEL_HEADER_CHECK_SOURCES})
endif()
add_dependencies(kel_header_check kel_schemas)
# Batched, headers would see one another's includes.
set_target_properties(kel_header_check PROPERTIES UNITY_BUILD OFF)
target_compile_options(kel_header_check PRIVATE ${KEL_WARNINGS})
# For kel_host's include paths and definitions; an object library links nothing.
target_link_libraries(kel_header_check PRIVATE kel_host)
