# The build information of buildconfig.h that depends on the sources: VESKARO_GIT_HASH, the commit
# checked out, and VESKARO_BUILD_DATE ("%Y-%m-%dT%H:%M:%S+00:00", UTC). Both come from the sources,
# never from the clock of the configure step, so that configuring an unchanged tree again writes
# the same header and rebuilds nothing.
#
# The date is SOURCE_DATE_EPOCH when it is set (reproducible builds), else the committer date of
# the commit checked out. Where git cannot tell (no git, a tree that is no clone, such as a source
# tarball, or a clone that git refuses to read because another account owns it: "dubious
# ownership"), the hash is all zeros and the date is the newest modification time of the files the
# program is built from (a tarball keeps its files' times). git's refusal is left as it is: the
# configure step does not override a safety setting of the person's git.

set(VESKARO_GIT_HASH "0000000000000000000000000000000000000000")
set(_veskaro_source_epoch "")
set(_veskaro_no_commit "git was not found")

find_package(Git QUIET)
if(GIT_EXECUTABLE)
  # Only a clone whose top is this source tree: not an enclosing repository that the tree was
  # unpacked into.
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" RESULT_VARIABLE _veskaro_git_result
    OUTPUT_VARIABLE _veskaro_git_top ERROR_VARIABLE _veskaro_git_error OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(REAL_PATH "${CMAKE_SOURCE_DIR}" _veskaro_source_dir)
  if(_veskaro_git_result EQUAL 0)
    file(REAL_PATH "${_veskaro_git_top}" _veskaro_git_top)
  endif()
  if(NOT _veskaro_git_result EQUAL 0)
    # git's own reason, its first line ("not a git repository", "detected dubious ownership ...").
    string(REGEX REPLACE "\n.*" "" _veskaro_git_error "${_veskaro_git_error}")
    string(REGEX REPLACE "^(fatal|error): " "" _veskaro_git_error "${_veskaro_git_error}")
    set(_veskaro_no_commit "git: ${_veskaro_git_error}")
  elseif(NOT _veskaro_git_top STREQUAL _veskaro_source_dir)
    set(_veskaro_no_commit "the source tree is no git clone (it lies inside ${_veskaro_git_top})")
  else()
    execute_process(COMMAND "${GIT_EXECUTABLE}" show --no-patch --format=%H%n%ct HEAD
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" RESULT_VARIABLE _veskaro_git_result
      OUTPUT_VARIABLE _veskaro_git_commit ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(_veskaro_git_result EQUAL 0 AND _veskaro_git_commit MATCHES "^([0-9a-f]+)\n([0-9]+)$")
      set(VESKARO_GIT_HASH "${CMAKE_MATCH_1}")
      set(_veskaro_source_epoch "${CMAKE_MATCH_2}")
      set(_veskaro_no_commit "")
    else()
      set(_veskaro_no_commit "the clone has no commit yet")
    endif()
  endif()
endif()

if(_veskaro_no_commit AND NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  # The newest of the files that make the program (not the build folder, nor the tests).
  file(GLOB_RECURSE _veskaro_sources LIST_DIRECTORIES false
    "${CMAKE_SOURCE_DIR}/CMakeLists.txt" "${CMAKE_SOURCE_DIR}/CMakePresets.json"
    "${CMAKE_SOURCE_DIR}/cmake/*" "${CMAKE_SOURCE_DIR}/lib/*" "${CMAKE_SOURCE_DIR}/src/*"
    "${CMAKE_SOURCE_DIR}/qml/*" "${CMAKE_SOURCE_DIR}/i18n/*")
  set(_veskaro_source_epoch 0)
  foreach(_veskaro_file IN LISTS _veskaro_sources)
    file(TIMESTAMP "${_veskaro_file}" _veskaro_file_epoch "%s" UTC)
    if(_veskaro_file_epoch GREATER _veskaro_source_epoch)
      set(_veskaro_source_epoch "${_veskaro_file_epoch}")
    endif()
  endforeach()
  message(STATUS "No commit to date the build from (${_veskaro_no_commit}): the hash is unknown, "
    "the build date is that of the newest source file")
endif()

# string(TIMESTAMP) formats the time SOURCE_DATE_EPOCH names, when it is set: the person's own, or
# for this one call the sources' time.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP VESKARO_BUILD_DATE "%Y-%m-%dT%H:%M:%S+00:00" UTC)
else()
  set(ENV{SOURCE_DATE_EPOCH} "${_veskaro_source_epoch}")
  string(TIMESTAMP VESKARO_BUILD_DATE "%Y-%m-%dT%H:%M:%S+00:00" UTC)
  unset(ENV{SOURCE_DATE_EPOCH})
endif()
