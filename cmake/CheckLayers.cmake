# Fails when a file includes a header of a layer its own layer may not use, or Qt outside the
# window layers. Run as: cmake -DSOURCE_DIR=... [-DSTAMP=...] -P CheckLayers.cmake
#
cmake_minimum_required(VERSION 3.25)

# Each layer is a folder; a file belongs to the longest folder below that holds it, and so does
# the header it includes. A layer may use itself and the layers listed after it.
set(layers
    "platform/linux: platform"
    "platform/windows: platform"
    "platform/qt: platform"
    "platform:"
    "common: platform"
    "archive: platform"
    "console/engine: common archive platform"
    "console/ui: console/engine common archive platform/qt platform"
    "restore/window: restore common archive platform/qt platform"
    "restore: common archive platform"
    "service: console/engine common archive platform"
    "tools/sqlstandin: platform"
    "bench: archive platform"
)
# The layers that may include Qt.
set(qt_layers platform/qt console/ui restore/window)

set(names "")
foreach(layer IN LISTS layers)
    string(REGEX MATCH "^[^:]+" name "${layer}")
    string(REGEX REPLACE "^[^:]+:[ ]*" "" uses "${layer}")
    separate_arguments(uses)
    list(APPEND names "${name}")
    set(uses_${name} ${name} ${uses})
endforeach()
# Longest first, so that platform/qt is found before platform.
list(SORT names COMPARE STRING ORDER DESCENDING)

function(layer_of path result)
    foreach(name IN LISTS names)
        string(LENGTH "${name}/" length)
        string(SUBSTRING "${path}" 0 ${length} head)
        if(head STREQUAL "${name}/")
            set(${result} "${name}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${result} "" PARENT_SCOPE)
endfunction()

set(faults "")
set(files "")
foreach(name IN LISTS names)
    file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${name}/*.h"
         "${SOURCE_DIR}/${name}/*.cpp")
    list(APPEND files ${found})
endforeach()
list(REMOVE_DUPLICATES files)
foreach(file IN LISTS files)
    layer_of("${file}" layer)
    file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" header
               "${line}")
        if(header MATCHES "^Q" AND NOT layer IN_LIST qt_layers)
            list(APPEND faults "${file}: includes Qt (${header}), which ${layer}/ may not use")
            continue()
        endif()
        layer_of("${header}" used)
        if(used AND NOT used IN_LIST uses_${layer})
            list(APPEND faults "${file}: includes ${header}, but ${layer}/ may not use ${used}/")
        endif()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Includes across the layers:\n  ${text}")
endif()
if(STAMP)
    file(TOUCH "${STAMP}")
endif()
