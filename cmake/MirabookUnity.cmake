# Unity builds: a library or test program compiles its sources in groups of
# up to MB_UNITY_GROUP_SIZE files, one translation unit per group, so the
# shared headers are parsed and the shared templates instantiated once per
# group instead of once per file (most of a file's compile time here).
#
# Files are grouped so that no two files of a group define a file-level name
# of the same spelling (their anonymous namespaces would clash or, worse,
# overload each other), unless both are aliases or using-declarations that
# read the same. A file with a `using namespace` line comes last in
# its group and is the only such file there, so no header meets a using
# directive it was not written for; a file that defines a macro and does not
# #undef it compiles alone (a build setting's default under #ifndef does not
# count: the command line defines it for every file). The names are read
# from lines starting in the first column, which is how the sources are
# formatted.
#
# A file that includes nlohmann's full JSON header spends most of its time
# instantiating its templates, so a group takes at most
# MB_UNITY_HEAVY_GROUP_SIZE of them: the largest units were groups of such
# files that have little else in common.
#
# On in the Check build (CI's and the everyday one); the other builds compile
# each file alone and so still show a file that misses an include.
if(CMAKE_BUILD_TYPE STREQUAL "Check")
  set(_mb_unity_default ON)
else()
  set(_mb_unity_default OFF)
endif()
option(MB_UNITY_BUILD "Compile the sources of each target in groups" ${_mb_unity_default})
set(MB_UNITY_GROUP_SIZE 12 CACHE STRING "Most files in one unity group")
set(MB_UNITY_HEAVY_GROUP_SIZE 3 CACHE STRING "Most files including the JSON header in one unity group")

# The file-level names the source defines (into ${out_names}), its
# `using namespace` lines (into ${out_key}, empty for none) and whether it
# leaves a macro defined (into ${out_alone}) and whether it includes the full
# JSON header (into ${out_heavy}).
function(_mb_unity_scan source out_names out_key out_alone out_heavy)
  file(STRINGS ${source} _lines REGEX "^[A-Za-z_#]")
  set(_heavy OFF)
  set(_names "")
  set(_key "")
  set(_macros "")
  set(_guard "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^#[ \t]*include[ \t]*<nlohmann/json.hpp>")
      set(_heavy ON)
      continue()
    elseif(_line MATCHES "^#[ \t]*ifndef[ \t]+([A-Za-z0-9_]+)")
      set(_guard ${CMAKE_MATCH_1})
      continue()
    elseif(_line MATCHES "^#[ \t]*define[ \t]+([A-Za-z0-9_]+)")
      # A default for a build setting (MB_..., under #ifndef of its own
      # name) is what the command line defines for every file anyway.
      if(NOT (CMAKE_MATCH_1 STREQUAL _guard AND _guard MATCHES "^MB_"))
        list(APPEND _macros ${CMAKE_MATCH_1})
      endif()
    elseif(_line MATCHES "^#[ \t]*undef[ \t]+([A-Za-z0-9_]+)")
      list(REMOVE_ITEM _macros ${CMAKE_MATCH_1})
    elseif(_line MATCHES "^using namespace ([A-Za-z0-9_:]+)")
      list(APPEND _key ${CMAKE_MATCH_1})
    elseif(_line MATCHES "^using ([A-Za-z0-9_]+) = ")
      # An alias, a namespace alias or a using-declaration may be written
      # again the same way, so files where it reads the same may share a
      # group.
      string(MD5 _text "${_line}")
      list(APPEND _names "${CMAKE_MATCH_1}=${_text}")
    elseif(_line MATCHES "^namespace ([A-Za-z0-9_]+) = ")
      string(MD5 _text "${_line}")
      list(APPEND _names "${CMAKE_MATCH_1}=${_text}")
    elseif(_line MATCHES "^using [A-Za-z0-9_:]+::([A-Za-z0-9_]+);")
      string(MD5 _text "${_line}")
      list(APPEND _names "${CMAKE_MATCH_1}=${_text}")
    elseif(_line MATCHES "^namespace |^extern |^(class|struct) [A-Za-z0-9_]+;")
      # Namespaces reopen freely; a declaration defines nothing.
    elseif(_line MATCHES "^enum (class |struct )?([A-Za-z0-9_]+)")
      list(APPEND _names ${CMAKE_MATCH_2})
    elseif(_line MATCHES "^(class|struct|union) ([A-Za-z0-9_]+)")
      list(APPEND _names ${CMAKE_MATCH_2})
    elseif(_line MATCHES "^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&]([A-Za-z_][A-Za-z0-9_]*) *[({=;[]")
      if(NOT CMAKE_MATCH_1 STREQUAL "operator")
        list(APPEND _names ${CMAKE_MATCH_1})
      endif()
    endif()
    set(_guard "")
  endforeach()
  set(_alone OFF)
  if(_macros)
    set(_alone ON)
  endif()
  list(REMOVE_DUPLICATES _names)
  list(SORT _key)
  string(REPLACE ";" "," _key "${_key}")
  set(${out_names} ${_names} PARENT_SCOPE)
  set(${out_key} "${_key}" PARENT_SCOPE)
  set(${out_alone} ${_alone} PARENT_SCOPE)
  set(${out_heavy} ${_heavy} PARENT_SCOPE)
endfunction()

# Groups the .cpp sources of `target` (call it in the folder that made the
# target, or in the top folder for targets made there).
function(mb_unity target)
  if(NOT MB_UNITY_BUILD)
    return()
  endif()
  get_target_property(_dir ${target} SOURCE_DIR)
  get_target_property(_sources ${target} SOURCES)
  # Sources as absolute paths; files with using directives after the others,
  # which is also their order inside a group.
  set(_plain "")
  set(_using "")
  set(_other "")
  foreach(_s IN LISTS _sources)
    if(NOT IS_ABSOLUTE ${_s})
      set(_s ${_dir}/${_s})
    endif()
    if(NOT _s MATCHES "\\.cpp$")
      list(APPEND _other ${_s})
      continue()
    endif()
    _mb_unity_scan(${_s} _names_${_s} _key _alone _heavy_${_s})
    if(_alone)
      set_source_files_properties(${_s} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      list(APPEND _other ${_s})
    elseif(_key STREQUAL "")
      list(APPEND _plain ${_s})
    else()
      list(APPEND _using ${_s})
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${_other} ${_plain} ${_using})

  set(_count 0)
  foreach(_s IN LISTS _plain _using)
    list(FIND _using ${_s} _is_using)
    # The first group with room (for a heavy file, room for one more),
    # none of the names and, for a file with a using directive, none yet.
    set(_pick "")
    if(_count GREATER 0)
      foreach(_g RANGE 1 ${_count})
        if(_size_${_g} GREATER_EQUAL MB_UNITY_GROUP_SIZE)
          continue()
        endif()
        if(_heavy_${_s} AND _heavies_${_g} GREATER_EQUAL MB_UNITY_HEAVY_GROUP_SIZE)
          continue()
        endif()
        if(_is_using GREATER -1 AND _using_${_g})
          continue()
        endif()
        set(_free ON)
        foreach(_n IN LISTS _names_${_s})
          string(REPLACE "=" ";" _n "${_n}")
          list(GET _n 0 _name)
          list(LENGTH _n _alias)
          if(DEFINED _has_${_g}_${_name})
            if(_alias EQUAL 1 OR NOT _has_${_g}_${_name} STREQUAL _n)
              set(_free OFF)
              break()
            endif()
          endif()
        endforeach()
        if(_free)
          set(_pick ${_g})
          break()
        endif()
      endforeach()
    endif()
    if(NOT _pick)
      math(EXPR _count "${_count} + 1")
      set(_pick ${_count})
      set(_size_${_pick} 0)
      set(_using_${_pick} OFF)
      set(_heavies_${_pick} 0)
    endif()
    math(EXPR _size_${_pick} "${_size_${_pick}} + 1")
    if(_heavy_${_s})
      math(EXPR _heavies_${_pick} "${_heavies_${_pick}} + 1")
    endif()
    if(_is_using GREATER -1)
      set(_using_${_pick} ON)
    endif()
    foreach(_n IN LISTS _names_${_s})
      string(REPLACE "=" ";" _n "${_n}")
      list(GET _n 0 _name)
      set(_has_${_pick}_${_name} "${_n}")
    endforeach()
    set_source_files_properties(${_s} PROPERTIES UNITY_GROUP ${target}_${_pick})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # Two files' anonymous-namespace types in one group make GCC warn about a
  # type with internal linkage inside another's member; harmless here.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
