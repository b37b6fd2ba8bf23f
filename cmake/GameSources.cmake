# The game's own sources, one list for every build of them: the Linux build (the top CMakeLists.txt),
# the Windows build (platform/windows) and the fuzz target (tests/fuzz). Sets, in the includer's scope,
# vantorel_game_folders, vantorel_sources_<folder> for each of them, and vantorel_game_sources, all.
get_filename_component(vantorel_game_root ${CMAKE_CURRENT_LIST_DIR}/.. REALPATH)
set(vantorel_game_folders app game input battle screens render audio)
set(vantorel_game_sources "")
foreach(folder IN LISTS vantorel_game_folders)
  file(GLOB vantorel_sources_${folder} CONFIGURE_DEPENDS ${vantorel_game_root}/${folder}/*.cpp)
  list(APPEND vantorel_game_sources ${vantorel_sources_${folder}})
endforeach()
