# One library target per source folder. Sources are globbed so that adding a
# file to a folder needs no edit here; the folder is the unit of the design.
# LAYER names its layer (MirabookLayers.cmake).
function(mb_library name)
  cmake_parse_arguments(ARG "" "LAYER" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  if(ARG_LAYER)
    mb_layer(${name} ${ARG_LAYER})
  endif()
  mb_unity(${name})
endfunction()

# One test program per tested folder, run by CTest as one test each.
# OWN_PCH: the program's flags differ from the test kit's in a way that
# matters to GoogleTest's header (pango's -pthread defines _REENTRANT), so it
# reuses the header precompiled with those flags (mb_test_pch_threads,
# tests/support) instead of the kit's. ON_DISK: the
# program's temporary homes stay in the system's folder, not MB_TEST_TMPDIR
# (hundreds of megabytes that memory should not hold).
function(mb_test name)
  cmake_parse_arguments(ARG "OWN_PCH;ON_DISK" "" "LIBS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} mb_test_support mb_test_main GTest::gtest)
  mb_unity(${name})
  if(MB_TEST_PCH AND ARG_OWN_PCH)
    target_precompile_headers(${name} REUSE_FROM mb_test_pch_threads)
  elseif(MB_TEST_PCH)
    target_precompile_headers(${name} REUSE_FROM mb_test_support)
  endif()
  if(MB_TEST_SHUFFLE)
    add_test(NAME ${name} COMMAND ${name} --gtest_shuffle)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  if(MB_TEST_TMPDIR AND NOT ARG_ON_DISK)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "TMPDIR=${MB_TEST_TMPDIR}")
  endif()
endfunction()
