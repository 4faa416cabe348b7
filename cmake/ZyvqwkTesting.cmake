# One test runner for the whole project: GoogleTest programs run by ctest.
# Widget tests use the same runner with a main that makes a QApplication
# (tests/support/QtTestMain.cpp) under the platform named here.
find_package(GTest REQUIRED)
set(TEST_QPA_PLATFORM "offscreen" CACHE STRING "Qt platform for the widget tests")

# Gives test NAME a home and XDG directories of its own in the build tree, so
# that what Qt or a helper program writes there (QtProject.conf, a window
# manager's log) stays out of the user's home. Tests that need a fresh
# directory still make their own.
function(zyvqwk_keep_test_home name)
  set(home "${PROJECT_BINARY_DIR}/test-homes/${name}")
  file(MAKE_DIRECTORY "${home}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT_MODIFICATION
    "HOME=set:${home};XDG_CONFIG_HOME=set:${home}/.config;XDG_CACHE_HOME=set:${home}/.cache;XDG_DATA_HOME=set:${home}/.local/share;XDG_STATE_HOME=set:${home}/.local/state")
endfunction()

# zyvqwk_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [QT] [SLOW])
# SLOW labels a test that waits out real time (ctest -LE slow leaves it out).
function(zyvqwk_add_test name)
  cmake_parse_arguments(T "QT;SLOW" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_QT)
    target_link_libraries(${name} PRIVATE ${T_LIBS} zyvqwk_scratch zyvqwk_qt_test_main GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} zyvqwk_scratch GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set(env "ZYVQWK_TEST_TOOLS=${PROJECT_BINARY_DIR}/tools")
  if(T_QT)
    list(APPEND env "QT_QPA_PLATFORM=${TEST_QPA_PLATFORM}")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
  zyvqwk_keep_test_home(${name})
  if(T_SLOW)
    set_tests_properties(${name} PROPERTIES LABELS slow)
  endif()
endfunction()
