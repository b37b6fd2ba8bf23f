# What `cmake --install` puts in place: the game with its sounds beside it, its desktop entry,
# AppStream metadata, icons, manual page and documents, for any prefix or laid out as Debian lays
# out a game.
include(GNUInstallDirs)
find_program(VANTOREL_GZIP gzip REQUIRED)

option(VANTOREL_DEBIAN_LAYOUT
  "Lay the game out as a Debian game: the executable in lib/games/vantorel, a link to it in games, the sounds in share/games/vantorel"
  OFF)
set(VANTOREL_HOMEPAGE "https://zembrik.example/vantorel/" CACHE STRING
  "The game's web page (ending in /); the AppStream screenshots are its images/battle.png and images/tally.png")

# The latest entry of the Debian changelog gives the release: its version, date and maintainer.
set(vantorel_changelog ${CMAKE_SOURCE_DIR}/tools/package/changelog)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${vantorel_changelog})
file(STRINGS ${vantorel_changelog} vantorel_changelog_lines)
list(GET vantorel_changelog_lines 0 vantorel_changelog_head)
if(NOT vantorel_changelog_head MATCHES "^vantorel \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "${vantorel_changelog} does not begin with the entry of version ${PROJECT_VERSION}")
endif()
set(vantorel_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
foreach(line IN LISTS vantorel_changelog_lines)
  if(line MATCHES "^ -- (.+ <[^>]+>)  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(VANTOREL_MAINTAINER "${CMAKE_MATCH_1}")
    list(FIND vantorel_months "${CMAKE_MATCH_3}" vantorel_month)
    # Two digits each: the last two of 101 to 112 and of 101 to 131.
    math(EXPR vantorel_month "${vantorel_month} + 101")
    math(EXPR vantorel_day "${CMAKE_MATCH_2} + 100")
    string(SUBSTRING "${vantorel_month}" 1 2 vantorel_month)
    string(SUBSTRING "${vantorel_day}" 1 2 vantorel_day)
    set(VANTOREL_RELEASE_DATE "${CMAKE_MATCH_4}-${vantorel_month}-${vantorel_day}")
    break()
  endif()
endforeach()
if(NOT VANTOREL_RELEASE_DATE)
  message(FATAL_ERROR "${vantorel_changelog}: the latest entry has no trailer line")
endif()

# Where the game goes, relative to the prefix.
if(VANTOREL_DEBIAN_LAYOUT)
  # Debian keeps games' programs in /usr/games and their data in /usr/share/games. The game reads its
  # sounds beside its executable, found through /proc/self/exe, which resolves links: so the executable
  # and a sounds link live in lib/games/vantorel, and the command in games is a link to it.
  set(vantorel_exec_dir lib/games/vantorel)
  set(vantorel_command_dir games)
  set(vantorel_sound_data_dir ${CMAKE_INSTALL_DATAROOTDIR}/games/vantorel/sounds)
else()
  set(vantorel_exec_dir ${CMAKE_INSTALL_BINDIR})
  set(vantorel_command_dir ${CMAKE_INSTALL_BINDIR})
  set(vantorel_sound_data_dir ${CMAKE_INSTALL_BINDIR}/sounds)
endif()
set(vantorel_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/vantorel)

install(TARGETS vantorel RUNTIME DESTINATION ${vantorel_exec_dir})
get_target_property(vantorel_sound_files vantorel_sounds VANTOREL_SOUND_FILES)
install(FILES ${vantorel_sound_files} DESTINATION ${vantorel_sound_data_dir})

# Files made once at configure time: they do not depend on the prefix.
set(vantorel_made ${CMAKE_BINARY_DIR}/package-files)
configure_file(${CMAKE_SOURCE_DIR}/tools/package/vantorel.metainfo.xml.in
               ${vantorel_made}/${VANTOREL_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/tools/package/copyright.in ${vantorel_made}/copyright @ONLY)
execute_process(COMMAND ${VANTOREL_GZIP} -9n -c ${vantorel_changelog}
                OUTPUT_FILE ${vantorel_made}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)

install(FILES ${vantorel_made}/${VANTOREL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/tools/package/icons/icon-64.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/64x64/apps RENAME ${VANTOREL_APP_ID}.png)
install(FILES ${CMAKE_SOURCE_DIR}/tools/package/icons/icon-256.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/256x256/apps RENAME ${VANTOREL_APP_ID}.png)
install(FILES ${vantorel_made}/copyright ${vantorel_made}/changelog.gz DESTINATION ${vantorel_doc_dir})

# Files that name the installed paths, made when installing, for whatever prefix that is.
install(CODE "
  set(VANTOREL_DEBIAN_LAYOUT ${VANTOREL_DEBIAN_LAYOUT})
  set(VANTOREL_EXEC_DIR \"${vantorel_exec_dir}\")
  set(VANTOREL_COMMAND_DIR \"${vantorel_command_dir}\")
  set(VANTOREL_SOUND_DATA_DIR \"${vantorel_sound_data_dir}\")
  set(VANTOREL_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATAROOTDIR}/applications\")
  set(VANTOREL_MAN_DIR \"${CMAKE_INSTALL_MANDIR}\")
  set(VANTOREL_APP_ID \"${VANTOREL_APP_ID}\")
  set(VANTOREL_RELEASE_DATE \"${VANTOREL_RELEASE_DATE}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(VANTOREL_PACKAGE_SOURCE \"${CMAKE_SOURCE_DIR}/tools/package\")
  set(VANTOREL_MADE \"${vantorel_made}\")
  set(VANTOREL_GZIP \"${VANTOREL_GZIP}\")
  set(VANTOREL_STRIP \"${CMAKE_STRIP}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallPaths.cmake\")
")
