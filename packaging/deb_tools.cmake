# Read by cpack before it builds a package.  The Debian package's Depends:
# come from dpkg-shlibdeps (dpkg-dev), run on the files that `file` says are
# programs; without dpkg-shlibdeps cpack would build a package with no
# Depends: at all and say so in one line among many.  So refuse instead.
if(CPACK_GENERATOR STREQUAL "DEB")
  cmake_policy(PUSH)
  cmake_policy(SET CMP0109 NEW)  # a tool is a file we may run
  set(qz_missing)
  foreach(tool dpkg-shlibdeps file)
    find_program(qz_tool_${tool} ${tool})
    if(NOT qz_tool_${tool})
      list(APPEND qz_missing ${tool})
    endif()
  endforeach()
  cmake_policy(POP)
  if(qz_missing)
    list(JOIN qz_missing ", " qz_missing)
    message(FATAL_ERROR "cannot build the Debian package: not found: ${qz_missing}.  "
      "dpkg-shlibdeps and file find the libraries its Depends: must name; "
      "install dpkg-dev and file (as root: bash scripts/deps.sh package)")
  endif()
endif()
