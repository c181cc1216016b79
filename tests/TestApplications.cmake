# The toolkit's docking test application and the grid test application as programs of their own, in every
# tree that builds programs (the optimised one of ./dev build and ./dev install, the test tree), beside their
# tests in tests/: doliva-dock-app and doliva-grid-app in <tree>/tests.

# An application's frames, documents and sheets (SOURCES, in <dir>) are a library that the program (<dir>/main/
# <main>) and the application's tests link, so the test tree compiles them once, not once for each; the
# sources are left in <library>_SOURCES for the tests to pass over.
function(doliva_test_app library program dir main)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    list(TRANSFORM A_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/${dir}/)
    add_library(${library} STATIC ${A_SOURCES})
    target_include_directories(${library} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${dir})
    target_link_libraries(${library} PUBLIC ${A_LIBS})
    add_executable(${program} ${CMAKE_SOURCE_DIR}/${dir}/main/${main})
    target_link_libraries(${program} PRIVATE ${library} doliva_platform_sdl)
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(${library}_SOURCES ${A_SOURCES} PARENT_SCOPE)
endfunction()

doliva_test_app(doliva_dock_app doliva-dock-app tests/dockapp DockAppMain.cpp
                SOURCES DockApp.cpp DockAppDocuments.cpp DockAppMdi.cpp DockAppMdiMenus.cpp DockAppProperties.cpp
                        DockAppCustomize.cpp
                LIBS doliva_toolkit doliva_appframe doliva_platform)
doliva_add_resources(doliva-dock-app ${CMAKE_SOURCE_DIR}/tests/dockapp/dockapp.rc
                     DEPENDS ${CMAKE_SOURCE_DIR}/tests/dockapp/DockAppIds.h)

doliva_test_app(doliva_grid_app doliva-grid-app tests/gridapp GridAppMain.cpp
                SOURCES GridApp.cpp GridAppControlsSheet.cpp GridAppDatabaseSheet.cpp GridAppLayoutSheet.cpp
                        GridAppListsSheet.cpp GridAppGallerySheet.cpp
                LIBS doliva_grid_features doliva_grid_input doliva_grid_controls doliva_grid doliva_toolkit
                     doliva_platform)

include(GNUInstallDirs)
install(TARGETS doliva-dock-app doliva-grid-app RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
