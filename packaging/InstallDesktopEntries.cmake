# Runs at install time, when the folder the programs go to is known: each desktop entry names the
# installed program, its icon and its folder (the console reads backup.ini from the folder it is
# started in, the restore tool from its own), and so does the service's systemd unit, which also
# names the account that installs it as the one to run it.
set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
execute_process(COMMAND id -un OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
# systemd reads "%" as the start of a specifier.
string(REPLACE "%" "%%" unitFolder "${CMAKE_INSTALL_PREFIX}")
# Each file goes with its program, when the build made that one.
foreach(pair KorvaneConsole:KorvaneConsole.desktop KorvaneRestore:KorvaneRestore.desktop
        KorvaneService:korvane-backup.service)
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 program)
    list(GET pair 1 file)
    if(NOT EXISTS "${folder}/${program}")
        continue()
    endif()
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
