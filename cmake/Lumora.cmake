# Unity build: a target's files are compiled several to a unit (CMake's
# UNITY_BUILD), which parses the program's own headers and instantiates the
# templates they share once a unit instead of once a file. The test programs
# go whole (up to 16 files) into a unit, the libraries 8 files to one, so an
# edit recompiles little. A file whose own names clash with another's is
# listed with SKIP_UNITY_BUILD_INCLUSION in its folder. -DLUMORA_UNITY=OFF
# compiles file by file, to check that each includes what it uses.
option(LUMORA_UNITY "Compile several files of a target as one unit" ON)
set(LUMORA_UNITY_LOTE 8 CACHE STRING "Files to a unit in a library")
set(LUMORA_UNITY_LOTE_TESTES 16 CACHE STRING "Files to a unit in a test program")

# lumora_library(<name> SOURCES ... LIBS ...)
#   A library: lumora_<name>, headers reachable as "<folder>/File.h" from src/.
function(lumora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(lumora_${name} STATIC ${ARG_SOURCES})
  target_include_directories(lumora_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(lumora_${name} PUBLIC ${ARG_LIBS})
  if(LUMORA_UNITY)
    set_target_properties(lumora_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LUMORA_UNITY_LOTE})
  endif()
endfunction()

# lumora_logic(<name> SOURCES ... LIBS ...)
#   A subsystem's logic: lumora_<name>, Qt Core and Sql only. The build stops
#   when such a library (or anything it links) brings in the widgets.
function(lumora_logic name)
  lumora_library(${name} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY LUMORA_LOGIC_TARGETS lumora_${name})
endfunction()

# lumora_ui(<name> SOURCES ... LIBS ...)
#   A subsystem's windows: lumora_<name>_ui, over its logic.
function(lumora_ui name)
  lumora_library(${name}_ui ${ARGN})
endfunction()

# lumora_test(<name> SOURCES ... LIBS ...)
#   A GoogleTest program run offscreen through ctest; the shared main creates the
#   QApplication and a private temporary home for settings and drive folders.
# lumora_test(<name> LOGIC SOURCES ... LIBS ...)
#   The same for tests of logic alone: a QCoreApplication, and the build stops
#   when the program links the widgets.
# lumora_test(<name> ECRA <width>x<height> [<width>x<height> ...] SOURCES ... LIBS ...)
#   Windows laid out on an offscreen screen of that size (the offscreen
#   platform's own is 800x800); with more sizes, the program's tests run once
#   on each screen, those on the second and later ones named with the size
#   after them ("AvisosTest.X/1280x1024").
function(lumora_test name)
  cmake_parse_arguments(ARG "LOGIC" "" "ECRA;SOURCES;LIBS" ${ARGN})
  set(plataformas offscreen)
  set(sufixos "-")
  if(ARG_ECRA)
    set(plataformas "")
    set(sufixos "")
    foreach(tamanho IN LISTS ARG_ECRA)
      string(REPLACE "x" ";" medidas "${tamanho}")
      list(GET medidas 0 largura)
      list(GET medidas 1 altura)
      if(plataformas)
        set(ecra ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_ecra_${tamanho}.json)
        list(APPEND sufixos "/${tamanho}")
      else()
        set(ecra ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_ecra.json)
        list(APPEND sufixos "-")
      endif()
      file(WRITE ${ecra} "{\"screens\": [{\"name\": \"ecra\", \"x\": 0, \"y\": 0, \"width\": ${largura}, "
                         "\"height\": ${altura}, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n")
      list(APPEND plataformas "offscreen:configfile=${ecra}")
    endforeach()
  endif()
  add_executable(test_${name} ${ARG_SOURCES})
  if(ARG_LOGIC)
    target_link_libraries(test_${name} PRIVATE lumora_testsupport_core ${ARG_LIBS})
    set_property(GLOBAL APPEND PROPERTY LUMORA_LOGIC_TARGETS test_${name})
  else()
    target_link_libraries(test_${name} PRIVATE lumora_testsupport ${ARG_LIBS})
  endif()
  # Test programs are compiled at a lower level: they build far faster and
  # run about as fast.
  target_compile_options(test_${name} PRIVATE $<$<CONFIG:Release>:-O1>)
  if(LUMORA_UNITY)
    set_target_properties(test_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LUMORA_UNITY_LOTE_TESTES})
    # a test file's fixtures live in its anonymous namespace; included into
    # the unit, GCC takes the file for a header and warns of each test of it
    target_compile_options(test_${name} PRIVATE -Wno-subobject-linkage)
  endif()
  # The tests are listed when ctest starts; a loaded machine can take more
  # than the five seconds ctest gives a listing by default just to load a
  # test program's libraries, and a listing cut short fails the whole run.
  foreach(plataforma sufixo IN ZIP_LISTS plataformas sufixos)
    if(sufixo STREQUAL "-")
      set(sufixo "")
    endif()
    gtest_discover_tests(test_${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      TEST_SUFFIX "${sufixo}"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${plataforma}" TIMEOUT 120)
  endforeach()
  # The tests the last run on the files noted as never asking which engine the
  # suite runs for (LUMORA_TESTES_SEM_MOTOR, see tests/support/Fixtures.cpp)
  # get the label sem_motor: they run the same on the server, so test.sh
  # leaves them out of the server's run. Read by ctest after the discovered
  # tests, at every run.
  set(lista ${CMAKE_BINARY_DIR}/Testing/sem-motor/test_${name}.txt)
  set(rotulos ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_sem_motor.cmake)
  file(CONFIGURE OUTPUT ${rotulos} CONTENT [=[
if(EXISTS "@lista@")
  file(STRINGS "@lista@" _nomes)
  list(REMOVE_DUPLICATES _nomes)
  foreach(_nome IN LISTS _nomes)
    set_tests_properties("${_nome}" PROPERTIES LABELS sem_motor)
  endforeach()
endif()
]=] @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${rotulos})
endfunction()

# lumora_test_letras_alheias(<name> <gtest filter>)
#   The tests of test_<name> the filter names, run once more as the one ctest
#   LetrasAlheias.<name> under a fontconfig that gives the names the documents
#   ask for ("courier new", "arial", "times new roman") to other faces
#   (tests/support/letras-alheias.conf): what they print does not depend on
#   what else the machine has.
function(lumora_test_letras_alheias name filtro)
  add_test(NAME LetrasAlheias.${name} COMMAND test_${name} --gtest_filter=${filtro})
  set_tests_properties(LetrasAlheias.${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/support/letras-alheias.conf"
    TIMEOUT 300)
endfunction()

# Everything `target` links, directly or through what it links.
function(_lumora_links target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(type ${t} TYPE)
    set(libs "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT t MATCHES "::")
      get_target_property(l ${t} LINK_LIBRARIES)
      if(l)
        list(APPEND libs ${l})
      endif()
    endif()
    get_target_property(il ${t} INTERFACE_LINK_LIBRARIES)
    if(il)
      list(APPEND libs ${il})
    endif()
    foreach(l ${libs})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(NOT l MATCHES "^\\$<")
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Stops the configuration when a logic library or a logic test links the
# widgets (or the printing and painting that come with them).
function(lumora_check_logic)
  get_property(logic GLOBAL PROPERTY LUMORA_LOGIC_TARGETS)
  foreach(t ${logic})
    _lumora_links(${t} links)
    foreach(bad Qt6::Widgets Qt6::Gui Qt6::PrintSupport)
      if(bad IN_LIST links)
        message(FATAL_ERROR "${t} is logic without windows, yet it links ${bad}")
      endif()
    endforeach()
  endforeach()
endfunction()

# ---------------------------------------------------------------------------
# Build speed: precompiled headers.
#
# Every unit includes the same Qt and standard headers; parsing them was most
# of the build's time. They are precompiled once for each kind of target and
# shared (REUSE_FROM) by every target of that kind, the kinds differing in what
# the headers may bring in, logic (Qt Core and Sql) or windows (with the
# widgets), and in the level they are compiled at: the libraries' or the
# tests' lower one (with GoogleTest). -DLUMORA_PCH=OFF turns them off, for
# instance to check that every file includes what it uses.
option(LUMORA_PCH "Precompile the Qt and standard headers every unit includes" ON)

set(LUMORA_PCH_core
  <algorithm> <cmath> <functional> <memory> <optional> <vector> <map> <set>
  <QCoreApplication> <QDate> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash> <QList> <QMap>
  <QObject> <QPointer> <QRegularExpression> <QSet> <QString> <QStringList> <QTemporaryDir> <QTimer>
  <QVariant> <QVariantList> <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord>)
set(LUMORA_PCH_ui ${LUMORA_PCH_core}
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFocusEvent> <QFont> <QGridLayout> <QGroupBox>
  <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QMdiArea> <QMdiSubWindow> <QPushButton>
  <QRadioButton> <QStyle> <QTabWidget> <QTableView> <QTreeWidget> <QVBoxLayout> <QWidget>)
set(LUMORA_PCH_test_core ${LUMORA_PCH_core} <gtest/gtest.h>)
set(LUMORA_PCH_test_ui ${LUMORA_PCH_ui} <gtest/gtest.h>)
set(LUMORA_PCH_leve_core ${LUMORA_PCH_core})
set(LUMORA_PCH_leve_ui ${LUMORA_PCH_ui})
# Not QtTest: it defines a macro naming each test's own build folder, which
# would make a shared precompiled header unusable for every other test.
set(LUMORA_PCH_LIBS_core Qt6::Core Qt6::Sql)
set(LUMORA_PCH_LIBS_ui Qt6::Core Qt6::Sql Qt6::Gui Qt6::Widgets)
set(LUMORA_PCH_LIBS_test_core Qt6::Core Qt6::Sql GTest::gtest)
set(LUMORA_PCH_LIBS_test_ui Qt6::Core Qt6::Sql Qt6::Gui Qt6::Widgets GTest::gtest)
set(LUMORA_PCH_LIBS_leve_core ${LUMORA_PCH_LIBS_core})
set(LUMORA_PCH_LIBS_leve_ui ${LUMORA_PCH_LIBS_ui})

if(LUMORA_PCH)
  # A precompiled header is used only when the flags match the ones it was
  # made with: say so when they do not, rather than silently parse it all.
  add_compile_options(-Winvalid-pch)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    # ccache caches the units that use a precompiled header only with these.
    set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CMAKE_CXX_COMPILER_LAUNCHER})
    add_compile_options(-fpch-preprocess)
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/lumora_pch.cpp CONTENT "// the precompiled headers' own unit\n")
  # each made only when a target uses it
  foreach(kind core ui test_core test_ui leve_core leve_ui)
    add_library(lumora_pch_${kind} STATIC EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/lumora_pch.cpp)
    set_target_properties(lumora_pch_${kind} PROPERTIES AUTOMOC OFF)
    target_link_libraries(lumora_pch_${kind} PRIVATE ${LUMORA_PCH_LIBS_${kind}})
    target_precompile_headers(lumora_pch_${kind} PRIVATE ${LUMORA_PCH_${kind}})
  endforeach()
  # the test programs are compiled at a lower level (see lumora_test), and
  # the benchmarks where they are only built at none (LUMORA_BENCH_LEVE); they
  # link no GoogleTest, whose macros would make the tests' header unusable
  # for them
  foreach(kind test_core test_ui)
    target_compile_options(lumora_pch_${kind} PRIVATE $<$<CONFIG:Release>:-O1>)
  endforeach()
  foreach(kind leve_core leve_ui)
    target_compile_options(lumora_pch_${kind} PRIVATE $<$<CONFIG:Release>:-O0>)
  endforeach()
endif()

# Every target defined in `dir` and below.
function(_lumora_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subs})
    _lumora_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Benchmarks are built with the project so they never rot. Where they are
# only built, never run (CI sets CI), they are compiled without optimisation,
# which builds them fastest; elsewhere at the level of the code they measure, so that their floors
# are not slowed by it.
if(DEFINED ENV{CI})
  set(_lumora_bench_leve ON)
else()
  set(_lumora_bench_leve OFF)
endif()
option(LUMORA_BENCH_LEVE "Compile the benchmarks at -O0, to build them only" ${_lumora_bench_leve})

# No moc step for a target none of whose files (nor the headers beside them)
# declares a class for moc: the step and the empty unit it makes cost about as
# much as compiling a small file, for each test program and benchmark.
function(_lumora_moc_needed t)
  get_target_property(automoc ${t} AUTOMOC)
  if(NOT automoc)
    return()
  endif()
  get_target_property(dir ${t} SOURCE_DIR)
  get_target_property(srcs ${t} SOURCES)
  foreach(s ${srcs})
    if(NOT IS_ABSOLUTE ${s})
      set(s ${dir}/${s})
    endif()
    string(REGEX REPLACE "\\.[^./]*$" "" base ${s})
    foreach(f ${s} ${base}.h)
      if(EXISTS ${f})
        file(STRINGS ${f} marcas REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include \".*\\.moc\"")
        if(marcas)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${t} PROPERTIES AUTOMOC OFF)
endfunction()

# Gives every library and program its precompiled headers (by what it links
# and the level it is compiled at: a header precompiled at another level
# crashes the compiler); called once every target is defined, so a new target gets them without a word in its
# folder. A target with a level of its own gets no precompiled header.
function(lumora_build_speed)
  _lumora_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR t MATCHES "^lumora_pch_")
      continue()
    endif()
    _lumora_moc_needed(${t})
    _lumora_links(${t} links)
    set(gtest OFF)
    if(GTest::gtest IN_LIST links OR GTest::GTest IN_LIST links)
      set(gtest ON)
    endif()
    # the test support libraries at the level of the tests they serve
    if(gtest AND NOT t MATCHES "^test_")
      target_compile_options(${t} PRIVATE $<$<CONFIG:Release>:-O1>)
    endif()
    if(LUMORA_BENCH_LEVE AND t MATCHES "^bench_")
      target_compile_options(${t} PRIVATE $<$<CONFIG:Release>:-O0>)
    endif()
    if(LUMORA_PCH)
      get_target_property(own ${t} PRECOMPILE_HEADERS)
      get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
      get_target_property(opts ${t} COMPILE_OPTIONS)
      set(level "")
      if(opts MATCHES "-O1" AND gtest)
        set(level test_)
      elseif(opts MATCHES "-O0")
        set(level leve_)
      elseif(opts MATCHES "-O")
        set(own ON)
      endif()
      if(NOT own AND NOT reuse)
        set(kind core)
        if(Qt6::Widgets IN_LIST links)
          set(kind ui)
        endif()
        target_precompile_headers(${t} REUSE_FROM lumora_pch_${level}${kind})
      endif()
    endif()
  endforeach()
endfunction()
