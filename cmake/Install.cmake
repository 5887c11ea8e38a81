# What an installation holds, the same for `cmake --install` and for the Debian package:
# the programs, what XScreenSaver and the desktops read, icons, manual pages, the licence
# and the news. Files made from others are made at configure time from their sources
# (the version from project(), the licence from LICENSE, the news from NEWS.md, the
# screenshots from the README's pictures), the compressed ones at build time.

include(${CMAKE_CURRENT_LIST_DIR}/News.cmake)

# The package's description, for software centres and for apt alike.
set(CAROMBA_SUMMARY "Screen saver of two bouncing balls, each a window onto a picture")
set(CAROMBA_DESCRIPTION
  "Two balls, each a round window onto a picture, bounce about a black screen, off the edges and off each other in elastic collisions. Gravity can pull them down and friction can slow them."
  "Four drawing modes change what the balls leave behind: two balls on black (Normal), a trail of each ball's picture along its path (Trails), round spots of both pictures at random places (Spotty), or random squares of the two pictures (Checkers). An optional display shows each ball's position and velocity and the total energy."
  "A setup dialog edits every setting. XScreenSaver lists the saver, with its own controls in xscreensaver-settings, and the screen savers of MATE and Xfce list it too.")
# The project has no address of its own yet: example.org stands for it until it has one.
set(CAROMBA_HOMEPAGE "https://example.org/caromba")
set(CAROMBA_MAINTAINER "The Caromba authors <caromba@example.org>")
set(CAROMBA_APPSTREAM_ID "org.example.caromba")

# Folders made by installing are 0755 whatever the umask, as a package's must be.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(made ${CMAKE_BINARY_DIR}/install)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/caromba)

function(caromba_xml_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The manual pages, with the version.
foreach(page caromb.1 caromb-render.1)
  configure_file(dist/${page} ${made}/${page} @ONLY)
endforeach()

# The copyright file in Debian's machine-readable form, from LICENSE.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: no \"Copyright (c) ...\" line followed by the licence's terms")
endif()
set(COPYRIGHT_HOLDERS ${CMAKE_MATCH_1})
string(REPLACE "\n\n" "\n.\n" LICENSE_TEXT " ${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " LICENSE_TEXT "${LICENSE_TEXT}")
configure_file(dist/copyright.in ${made}/copyright @ONLY)

# The news: a Debian changelog (which Debian's policy wants of a package, as
# changelog.gz) and the releases of the AppStream description.
caromba_read_news(${CMAKE_SOURCE_DIR}/NEWS.md)
set(changelog)
set(APPSTREAM_RELEASES)
foreach(version IN LISTS CAROMBA_NEWS_VERSIONS)
  set(date ${CAROMBA_NEWS_DATE_${version}})
  caromba_news_rfc5322_date(stamp ${date})
  string(APPEND changelog "caromba (${version}) unstable; urgency=medium\n\n")
  string(APPEND APPSTREAM_RELEASES
    "    <release version=\"${version}\" date=\"${date}\">\n"
    "      <description>\n        <ul>\n")
  foreach(item IN LISTS CAROMBA_NEWS_ITEMS_${version})
    caromba_wrap(wrapped "${item}" "  * " "    " 78)
    string(APPEND changelog "${wrapped}")
    caromba_news_text(text "${item}")
    caromba_xml_text(text "${text}")
    string(APPEND APPSTREAM_RELEASES "          <li>${text}</li>\n")
  endforeach()
  string(APPEND changelog "\n -- ${CAROMBA_MAINTAINER}  ${stamp}\n\n")
  string(APPEND APPSTREAM_RELEASES "        </ul>\n      </description>\n    </release>\n")
endforeach()
string(STRIP "${changelog}" changelog)
file(CONFIGURE OUTPUT ${made}/changelog CONTENT "${changelog}\n" @ONLY)

# The AppStream description, with the README's pictures as its screenshots.
set(APPSTREAM_DESCRIPTION)
foreach(paragraph IN LISTS CAROMBA_DESCRIPTION)
  caromba_xml_text(paragraph "${paragraph}")
  string(APPEND APPSTREAM_DESCRIPTION "    <p>${paragraph}</p>\n")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/README.md)
file(READ ${CMAKE_SOURCE_DIR}/README.md readme)
string(REGEX MATCHALL "!\\[[^]\n]*\\]\\(docs/[^)\n]*\\.png\\)" pictures "${readme}")
set(APPSTREAM_SCREENSHOTS)
set(kind " type=\"default\"")
foreach(picture IN LISTS pictures)
  string(REGEX MATCH "^!\\[([^]]*)\\]\\(([^)]*)\\)$" _ "${picture}")
  caromba_xml_text(caption "${CMAKE_MATCH_1}")
  string(APPEND APPSTREAM_SCREENSHOTS
    "    <screenshot${kind}>\n"
    "      <caption>${caption}</caption>\n"
    "      <image>${CAROMBA_HOMEPAGE}/${CMAKE_MATCH_2}</image>\n"
    "    </screenshot>\n")
  set(kind)
endforeach()
configure_file(dist/caromba.metainfo.xml.in ${made}/${CAROMBA_APPSTREAM_ID}.metainfo.xml @ONLY)

# Debian wants manual pages and changelogs compressed at the highest level, without the
# time of their making (so that a build gives the same bytes again).
set(compressed)
foreach(file caromb.1 caromb-render.1 changelog)
  add_custom_command(OUTPUT ${made}/${file}.gz
    COMMAND gzip -9nkf ${made}/${file}
    DEPENDS ${made}/${file} VERBATIM)
  list(APPEND compressed ${made}/${file}.gz)
endforeach()
add_custom_target(caromba_install_files ALL DEPENDS ${compressed})

install(TARGETS caromb caromb-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (--strip, and the package) also drops the compiler's notes, as
# Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program caromb caromb-render)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
# What XScreenSaver, the desktops' menus, MATE's and Xfce's screen savers and software
# centres read.
install(FILES dist/caromb.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES dist/caromb.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/caromb-screensaver.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers RENAME caromb.desktop)
install(FILES ${made}/${CAROMBA_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES resources/icons/caromb-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME caromb.png)
endforeach()
install(FILES resources/icons/caromb.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${made}/caromb.1.gz ${made}/caromb-render.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${made}/copyright ${made}/changelog.gz DESTINATION ${docdir})
