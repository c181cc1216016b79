# The toolkit's docking test application and the grid test application as programs of their own, in every
# tree that builds programs (the optimised one of ./dev build and ./dev install, the test tree), beside their
# tests in tests/: doliva-dock-app and doliva-grid-app in <tree>/tests.
add_executable(doliva-dock-app ${CMAKE_SOURCE_DIR}/tests/dockapp/main/DockAppMain.cpp
                               ${CMAKE_SOURCE_DIR}/tests/dockapp/DockApp.cpp
                               ${CMAKE_SOURCE_DIR}/tests/dockapp/DockAppDocuments.cpp
                               ${CMAKE_SOURCE_DIR}/tests/dockapp/DockAppMdi.cpp
                               ${CMAKE_SOURCE_DIR}/tests/dockapp/DockAppMdiMenus.cpp
                               ${CMAKE_SOURCE_DIR}/tests/dockapp/DockAppProperties.cpp
                               ${CMAKE_SOURCE_DIR}/tests/dockapp/DockAppCustomize.cpp)
target_include_directories(doliva-dock-app PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/dockapp)
target_link_libraries(doliva-dock-app PRIVATE doliva_toolkit doliva_appframe doliva_platform doliva_platform_sdl)
doliva_add_resources(doliva-dock-app ${CMAKE_SOURCE_DIR}/tests/dockapp/dockapp.rc
                     DEPENDS ${CMAKE_SOURCE_DIR}/tests/dockapp/DockAppIds.h)

add_executable(doliva-grid-app ${CMAKE_SOURCE_DIR}/tests/gridapp/main/GridAppMain.cpp
                               ${CMAKE_SOURCE_DIR}/tests/gridapp/GridApp.cpp
                               ${CMAKE_SOURCE_DIR}/tests/gridapp/GridAppControlsSheet.cpp
                               ${CMAKE_SOURCE_DIR}/tests/gridapp/GridAppDatabaseSheet.cpp
                               ${CMAKE_SOURCE_DIR}/tests/gridapp/GridAppLayoutSheet.cpp
                               ${CMAKE_SOURCE_DIR}/tests/gridapp/GridAppListsSheet.cpp
                               ${CMAKE_SOURCE_DIR}/tests/gridapp/GridAppGallerySheet.cpp)
target_include_directories(doliva-grid-app PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/gridapp)
target_link_libraries(doliva-grid-app PRIVATE doliva_grid_features doliva_grid_input doliva_grid_controls doliva_grid
                                              doliva_toolkit doliva_platform doliva_platform_sdl)

set_target_properties(doliva-dock-app doliva-grid-app PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
include(GNUInstallDirs)
install(TARGETS doliva-dock-app doliva-grid-app RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
