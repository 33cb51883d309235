# Build-cost measurement: MB_BUILD_COST_COPIES=N compiles every source file
# of the project's libraries, programs and tests N more times (as object
# libraries with the same flags, linked into nothing), so a cold build
# measures what N + 1 times the code costs to compile. Off (0) normally.
set(MB_BUILD_COST_COPIES 0 CACHE STRING
    "Compile every source this many extra times (build-cost measurement only)")

function(mb_build_cost_copies)
  if(NOT MB_BUILD_COST_COPIES GREATER 0)
    return()
  endif()
  _mb_collect_targets(${PROJECT_SOURCE_DIR} _all)
  foreach(_t IN LISTS _all)
    get_target_property(_type ${_t} TYPE)
    if(NOT _type MATCHES "STATIC_LIBRARY|EXECUTABLE")
      continue()
    endif()
    get_target_property(_dir ${_t} SOURCE_DIR)
    get_target_property(_sources ${_t} SOURCES)
    set(_cpp "")
    foreach(_s IN LISTS _sources)
      if(_s MATCHES "\\.cpp$")
        if(NOT IS_ABSOLUTE ${_s})
          set(_s ${_dir}/${_s})
        endif()
        list(APPEND _cpp ${_s})
      endif()
    endforeach()
    if(NOT _cpp)
      continue()
    endif()
    get_target_property(_pch_from ${_t} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(_pch ${_t} PRECOMPILE_HEADERS)
    foreach(_i RANGE 1 ${MB_BUILD_COST_COPIES})
      set(_copy ${_t}_cost${_i})
      add_library(${_copy} OBJECT ${_cpp})
      set_target_properties(${_copy} PROPERTIES
        COMPILE_DEFINITIONS "$<TARGET_PROPERTY:${_t},COMPILE_DEFINITIONS>"
        INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:${_t},INCLUDE_DIRECTORIES>"
        COMPILE_OPTIONS "$<TARGET_PROPERTY:${_t},COMPILE_OPTIONS>")
      mb_unity(${_copy})
      if(_pch_from)
        target_precompile_headers(${_copy} REUSE_FROM ${_pch_from})
      elseif(_pch)
        target_precompile_headers(${_copy} REUSE_FROM ${_t})
      endif()
    endforeach()
  endforeach()
endfunction()
