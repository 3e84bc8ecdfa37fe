# Runs at install time, when the folder the programs go to is known: each desktop entry names the
# installed program, its icon and its folder (the console reads backup.ini from the folder it is
# started in, the restore tool from its own).
set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(program KorvaneConsole KorvaneRestore)
    file(READ "${CMAKE_CURRENT_LIST_DIR}/${program}.desktop.in" entry)
    string(REPLACE "@FOLDER@" "${CMAKE_INSTALL_PREFIX}" entry "${entry}")
    message(STATUS "Installing: ${folder}/${program}.desktop")
    file(WRITE "${folder}/${program}.desktop" "${entry}")
endforeach()
