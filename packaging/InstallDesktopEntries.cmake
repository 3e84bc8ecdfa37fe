# Runs at install time, when the folder the programs go to is known: each desktop entry names the
# installed program, its icon and its folder (the console reads backup.ini from the folder it is
# started in, the restore tool from its own), and so does the service's systemd unit, which also
# names the account that installs it as the one to run it.
set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
execute_process(COMMAND id -un OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
# systemd reads "%" as the start of a specifier.
string(REPLACE "%" "%%" unitFolder "${CMAKE_INSTALL_PREFIX}")
set(files KorvaneConsole.desktop KorvaneRestore.desktop)
if(EXISTS "${folder}/KorvaneService")
    list(APPEND files korvane-backup.service)
endif()
foreach(file ${files})
    file(READ "${CMAKE_CURRENT_LIST_DIR}/${file}.in" content)
    if(file MATCHES "\\.service$")
        string(REPLACE "@FOLDER@" "${unitFolder}" content "${content}")
        string(REPLACE "@USER@" "${user}" content "${content}")
    else()
        string(REPLACE "@FOLDER@" "${CMAKE_INSTALL_PREFIX}" content "${content}")
    endif()
    message(STATUS "Installing: ${folder}/${file}")
    file(WRITE "${folder}/${file}" "${content}")
endforeach()
