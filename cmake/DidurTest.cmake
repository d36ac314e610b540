find_package(GTest REQUIRED)
include(GoogleTest)

# didur_test(<name> [QT] [ONE_PROCESS] SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# One GoogleTest program; each of its tests becomes a CTest test that runs in
# a temporary working folder of its own (the program and the tests work
# inside their folder, with short relative names). QT gives the program a
# QApplication on the offscreen platform, for window tests. ONE_PROCESS runs
# the whole program as one CTest test, for programs whose tests share work
# done once per program (a data set built on first use); each test still
# gets its own folder.
function(didur_test name)
  cmake_parse_arguments(T "QT;ONE_PROCESS" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_QT)
    target_link_libraries(${name} PRIVATE ${T_LIBS} didur_test_main_qt GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} didur_test_main GTest::gtest)
  endif()
  if(T_ONE_PROCESS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${T_LABELS}")
  else()
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 LABELS "${T_LABELS}")
  endif()
endfunction()
