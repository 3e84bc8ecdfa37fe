# Window tests with Qt Test on the offscreen platform, one executable per class:
#   korvane_add_qtest(NAME SOURCES file... LIBRARIES lib... [LABELS label...])
find_package(Qt6 REQUIRED COMPONENTS Test Widgets)

function(korvane_add_qtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} Qt6::Test Qt6::Widgets)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;QTEST_DISABLE_STACK_DUMP=1"
        LABELS "qt;${ARG_LABELS}")
endfunction()
