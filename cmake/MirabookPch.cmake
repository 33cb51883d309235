# The standard library's most included headers, precompiled once and reused
# by every library and program of src/, bench/ and tools/ (the test programs
# reuse GoogleTest's precompiled header, which holds them as well). Each
# unity group parsed them again, about 2 s of a group's time, and a cold
# build compiles some 300 groups (docs/decisions/835-*.md).
#
# On in the Check build with g++, like the unity groups; the other builds
# compile each file without it and so still show a file that misses an
# include. GCC uses a precompiled header only when the macros it reads are
# defined the same way, so the targets whose flags define _REENTRANT (the
# view toolkit's -pthread) reuse a second one made with the same flags.
if(CMAKE_BUILD_TYPE STREQUAL "Check" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(_mb_std_pch_default ON)
else()
  set(_mb_std_pch_default OFF)
endif()
option(MB_STD_PCH "Precompile the standard library's common headers for src, bench and tools"
       ${_mb_std_pch_default})

# Each of these is included by more than half of the groups of a cold build.
set(MB_STD_PCH_HEADERS
  <algorithm> <any> <array> <atomic> <cmath> <cstdint> <cstring> <filesystem>
  <functional> <map> <memory> <optional> <set> <span> <sstream> <string>
  <string_view> <unordered_map> <utility> <variant> <vector>)

# The two targets whose precompiled headers the others reuse: object
# libraries of one empty file, with the flags of a plain target and of one
# that links the view toolkit's text layout.
function(mb_std_pch_targets)
  if(NOT MB_STD_PCH)
    return()
  endif()
  set(_empty ${PROJECT_BINARY_DIR}/mb_std_pch.cpp)
  file(WRITE ${_empty} "// The precompiled header's own unit.\n")
  add_library(mb_std_pch OBJECT ${_empty})
  target_precompile_headers(mb_std_pch PRIVATE ${MB_STD_PCH_HEADERS})
  add_library(mb_std_pch_threads OBJECT ${_empty})
  target_link_libraries(mb_std_pch_threads PRIVATE PkgConfig::PANGOCAIRO)
  target_precompile_headers(mb_std_pch_threads PRIVATE ${MB_STD_PCH_HEADERS})
endfunction()

# Whether `target`'s own compile flags or those its links hand it define
# _REENTRANT (into ${out}: ON or OFF). A static library's private links
# (LINK_ONLY) hand their users no flags. A pkg-config target made in a
# folder below is not visible here; its flags are read from the
# <name>_CFLAGS_OTHER of the folder of the target that links it.
function(_mb_defines_reentrant target out)
  get_target_property(_home ${target} SOURCE_DIR)
  set(_todo "${target}|${_home}")
  set(_seen "")
  set(_own ON)
  set(_found OFF)
  while(_todo AND NOT _found)
    list(POP_FRONT _todo _item)
    string(REPLACE "|" ";" _item "${_item}")
    list(GET _item 0 _t)
    list(GET _item 1 _home)
    if(NOT TARGET ${_t})
      if(_t MATCHES "^PkgConfig::(.+)$")
        get_directory_property(_cflags DIRECTORY ${_home} DEFINITION ${CMAKE_MATCH_1}_CFLAGS_OTHER)
        if(_cflags MATCHES "-pthread|_REENTRANT")
          set(_found ON)
        endif()
      endif()
      continue()
    endif()
    get_target_property(_alias ${_t} ALIASED_TARGET)
    if(_alias)
      set(_t ${_alias})
    endif()
    list(FIND _seen ${_t} _at)
    if(_at GREATER -1)
      continue()
    endif()
    list(APPEND _seen ${_t})
    get_target_property(_dir ${_t} SOURCE_DIR)
    if(NOT _dir)
      set(_dir ${_home})
    endif()
    set(_flags "")
    set(_links "")
    if(_own)
      get_target_property(_opts ${_t} COMPILE_OPTIONS)
      get_target_property(_defs ${_t} COMPILE_DEFINITIONS)
      get_target_property(_links ${_t} LINK_LIBRARIES)
      list(APPEND _flags ${_opts} ${_defs})
      set(_own OFF)
    endif()
    get_target_property(_iopts ${_t} INTERFACE_COMPILE_OPTIONS)
    get_target_property(_idefs ${_t} INTERFACE_COMPILE_DEFINITIONS)
    get_target_property(_ilinks ${_t} INTERFACE_LINK_LIBRARIES)
    list(APPEND _flags ${_iopts} ${_idefs})
    foreach(_f IN LISTS _flags)
      if(_f MATCHES "^-pthread$|_REENTRANT")
        set(_found ON)
      endif()
    endforeach()
    foreach(_l IN LISTS _links _ilinks)
      if(_l AND NOT _l MATCHES "NOTFOUND$" AND NOT _l MATCHES "^\\$<LINK_ONLY:")
        list(APPEND _todo "${_l}|${_dir}")
      endif()
    endforeach()
  endwhile()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

# Every library and program of src/, bench/ and tools/ that compiles C++
# and has no precompiled header of its own reuses the matching one. Called
# once every target exists.
function(mb_std_pch_reuse)
  if(NOT MB_STD_PCH)
    return()
  endif()
  _mb_collect_targets(${PROJECT_SOURCE_DIR} _all)
  foreach(_t IN LISTS _all)
    get_target_property(_type ${_t} TYPE)
    get_target_property(_dir ${_t} SOURCE_DIR)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$"
       OR NOT _dir MATCHES "^${PROJECT_SOURCE_DIR}/(src|bench|tools)(/|$)")
      continue()
    endif()
    get_target_property(_pch ${_t} PRECOMPILE_HEADERS)
    get_target_property(_from ${_t} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(_sources ${_t} SOURCES)
    if(_pch OR _from OR NOT _sources MATCHES "\\.cpp(;|$)")
      continue()
    endif()
    _mb_defines_reentrant(${_t} _threads)
    if(_threads)
      target_precompile_headers(${_t} REUSE_FROM mb_std_pch_threads)
    else()
      target_precompile_headers(${_t} REUSE_FROM mb_std_pch)
    endif()
  endforeach()
endfunction()
