# GCC 12 reports false positives of these at -O3 (inlined std::string code); they stay warnings.
set(RAVELIN_WARNINGS -Wall -Wextra -Werror -Wno-error=restrict -Wno-error=stringop-overflow
    -Wno-error=array-bounds -Wno-error=maybe-uninitialized)

# ravelin_library(NAME DEPS dep...): static library from every .cpp in the calling folder
# (and its subfolders), includes written from src/, warnings as errors.
function(ravelin_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(ravelin_${name} STATIC ${sources})
  target_include_directories(ravelin_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_compile_options(ravelin_${name} PRIVATE ${RAVELIN_WARNINGS})
  target_link_libraries(ravelin_${name} PUBLIC ${ARG_DEPS})
endfunction()

# Extra flags for the test code only (the test build compiles it at -O0: under the sanitizers
# that halves its compile time, and the code under test keeps its own level).
set(RAVELIN_TEST_CODE_FLAGS "" CACHE STRING "Extra compile flags for test executables")

# Seconds CTest gives one test: far above the slowest honest run on a cold two-core machine,
# far below CI's own limit, so a test that hangs fails in minutes under its own name.
set(RAVELIN_TEST_TIMEOUT 300)

# ravelin_tests(NAME [OWN_MAIN] DEPS dep...): one test executable per library, every .cpp in the
# folder; OWN_MAIN when one of them defines main (the interface tests set up Qt first).
function(ravelin_tests name)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name}_tests ${sources})
  target_compile_options(${name}_tests PRIVATE ${RAVELIN_WARNINGS} ${RAVELIN_TEST_CODE_FLAGS})
  target_link_libraries(${name}_tests PRIVATE ravelin_${name} ${ARG_DEPS} GTest::gtest GTest::gmock)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name}_tests PRIVATE GTest::gtest_main)
  endif()
  # GoogleTest and GoogleMock are the heaviest headers every test file reads.
  target_precompile_headers(${name}_tests PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <memory>)
  target_compile_definitions(${name}_tests PRIVATE
    RAVELIN_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    RAVELIN_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8" TIMEOUT ${RAVELIN_TEST_TIMEOUT})
endfunction()

# ravelin_qt(TARGET): moc for the target's Q_OBJECT classes and the Qt headers every
# interface file reads precompiled (moc output and Qt headers dominate their build time).
set(RAVELIN_QT_PCH <QApplication> <QWidget> <QObject> <QString> <QStringList> <QVariant> <QColor> <QFont>
    <QPalette> <QPixmap> <QImage> <QPainter> <QLabel> <QPushButton> <QDialog> <QBoxLayout> <QMessageBox> <QTimer>
    <string> <vector> <memory> <functional> <optional>)
function(ravelin_qt target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_precompile_headers(${target} PRIVATE ${RAVELIN_QT_PCH})
endfunction()
