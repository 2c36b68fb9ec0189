# cmake -DGIT=git -DSOURCE=DIR -DVERSION=X.Y.Z -DTEMPLATE=Version.cpp.in -DOUT=Version.cpp
#   -P Version.cmake
#
# Writes the source that defines app::versionText(): the project's version and, when the
# source folder is a git checkout, its commit. Runs at every build (a commit changes no
# CMake file); the file is rewritten only when its text changes, so an unchanged commit
# rebuilds nothing. Reads the checkout only (rev-parse writes nothing into it).
set(HAULER_COMMIT "")
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE commit RESULT_VARIABLE status
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(status EQUAL 0 AND commit MATCHES "^[0-9a-f]+$")
    set(HAULER_COMMIT " (commit ${commit})")
  endif()
endif()
set(HAULER_VERSION ${VERSION})
configure_file(${TEMPLATE} ${OUT} @ONLY)
