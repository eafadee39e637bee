# Installs the build into a fresh prefix, checks what a desktop needs is there, and starts the installed game
# headless in the selection: it must run and find its card pictures from ../share/fidgetbox/.
# cmake -DBUILD=<build dir> -DOUT=<empty prefix> -DAPP_ID=<desktop id> -P install_test.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${OUT} OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(f bin/fidgetbox share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml
        share/icons/hicolor/48x48/apps/fidgetbox.png share/icons/hicolor/256x256/apps/fidgetbox.png
        share/fidgetbox/icons/fidgetbox-64.png share/fidgetbox/cards/PopIt.png share/doc/fidgetbox/LICENSE)
    if(NOT EXISTS ${OUT}/${f})
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()
execute_process(COMMAND ${OUT}/bin/fidgetbox --headless --scene Selection --frames 3 --prefs ${OUT}/prefs.sqlite
        --dump ${OUT}/dump.json
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the installed game stopped with ${rc}: ${err}")
endif()
file(READ ${OUT}/dump.json dump)
string(FIND "${dump}" "\"frames\":3" ran)
string(FIND "${dump}" "Icon/Picture" cards)
if(ran EQUAL -1 OR cards EQUAL -1)
    message(FATAL_ERROR "the installed game did not run its 3 frames with its card pictures")
endif()
message(STATUS "installed into ${OUT} and ran")
