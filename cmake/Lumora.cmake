# lumora_library(<name> SOURCES ... LIBS ...)
#   A subsystem library: lumora_<name>, headers reachable as "<folder>/File.h" from src/.
function(lumora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(lumora_${name} STATIC ${ARG_SOURCES})
  target_include_directories(lumora_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(lumora_${name} PUBLIC ${ARG_LIBS})
endfunction()

# lumora_test(<name> SOURCES ... LIBS ...)
#   A GoogleTest program run offscreen through ctest; the shared main creates the
#   QApplication and a private temporary home for settings and drive folders.
function(lumora_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_link_libraries(test_${name} PRIVATE lumora_testsupport ${ARG_LIBS})
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
