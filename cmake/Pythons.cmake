# Finds the CPython interpreters the module is built for and offers helpers to build
# per-interpreter libraries and extension modules.
#
# VEXTRA_PYTHONS: list of interpreter executables. Default: the pyenv 3.6 to 3.9 builds.
# It may also come from the environment variable of the same name.

if(NOT VEXTRA_PYTHONS AND DEFINED ENV{VEXTRA_PYTHONS})
  set(VEXTRA_PYTHONS "$ENV{VEXTRA_PYTHONS}")
  string(REPLACE " " ";" VEXTRA_PYTHONS "${VEXTRA_PYTHONS}")
endif()
if(NOT VEXTRA_PYTHONS)
  set(_pyenv "$ENV{HOME}/.pyenv/versions")
  if(NOT EXISTS "${_pyenv}")
    set(_pyenv "/root/.pyenv/versions")
  endif()
  foreach(_minor 6 7 8 9)
    file(GLOB _cands "${_pyenv}/3.${_minor}.*/bin/python3.${_minor}")
    list(SORT _cands)
    list(LENGTH _cands _n)
    if(_n GREATER 0)
      list(GET _cands -1 _exe)
      list(APPEND VEXTRA_PYTHONS "${_exe}")
    endif()
  endforeach()
endif()
if(NOT VEXTRA_PYTHONS)
  message(FATAL_ERROR "No CPython 3.6-3.9 interpreter found; set VEXTRA_PYTHONS to a list of executables")
endif()
set(VEXTRA_PYTHONS "${VEXTRA_PYTHONS}" CACHE STRING "CPython interpreters to build for" FORCE)

set(VEXTRA_PY_VERSIONS "")
foreach(_exe IN LISTS VEXTRA_PYTHONS)
  execute_process(
    COMMAND "${_exe}" -c "import sys, sysconfig as s; v=sys.version_info; print(f'{v[0]}.{v[1]};' + s.get_paths()['include'] + ';' + s.get_config_var('EXT_SUFFIX') + ';' + s.get_config_var('LIBDIR') + ';' + s.get_config_var('LDLIBRARY'))"
    OUTPUT_VARIABLE _info OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "Cannot query interpreter ${_exe}")
  endif()
  list(GET _info 0 _ver)
  list(GET _info 1 _inc)
  list(GET _info 2 _suffix)
  list(GET _info 3 _libdir)
  list(GET _info 4 _ldlib)
  string(REPLACE "." "" _xy "${_ver}")
  list(APPEND VEXTRA_PY_VERSIONS "${_ver}")
  set(VEXTRA_PY_${_xy}_EXE "${_exe}")
  set(VEXTRA_PY_${_xy}_INCLUDE "${_inc}")
  set(VEXTRA_PY_${_xy}_SUFFIX "${_suffix}")
  set(VEXTRA_PY_${_xy}_LIBDIR "${_libdir}")
  set(VEXTRA_PY_${_xy}_LIB "${_libdir}/${_ldlib}")
  message(STATUS "CPython ${_ver}: ${_exe}")
endforeach()

# Root of the importable tree of interpreter X.Y: build/py/X.Y
function(vextra_py_root out ver)
  set(${out} "${CMAKE_BINARY_DIR}/py/${ver}" PARENT_SCOPE)
endfunction()

# vextra_python_target(<target> <X.Y>): compile <target> against interpreter X.Y's headers.
function(vextra_python_target target ver)
  string(REPLACE "." "" _xy "${ver}")
  target_include_directories(${target} SYSTEM PRIVATE "${VEXTRA_PY_${_xy}_INCLUDE}")
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# vextra_add_extension(<target> VERSION <X.Y> NAME <module> DIR <subdir of build/py/X.Y>
#                      SOURCES ... [LIBS ...])
# An extension module named <module> placed in build/py/X.Y/<DIR>, linked to libpython X.Y.
function(vextra_add_extension target)
  cmake_parse_arguments(A "" "VERSION;NAME;DIR" "SOURCES;LIBS" ${ARGN})
  string(REPLACE "." "" _xy "${A_VERSION}")
  add_library(${target} MODULE ${A_SOURCES})
  vextra_python_target(${target} ${A_VERSION})
  vextra_py_root(_root ${A_VERSION})
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME "${A_NAME}" SUFFIX "${VEXTRA_PY_${_xy}_SUFFIX}"
    LIBRARY_OUTPUT_DIRECTORY "${_root}/${A_DIR}"
    CXX_VISIBILITY_PRESET default
    BUILD_RPATH "${VEXTRA_PY_${_xy}_LIBDIR}")
  target_link_libraries(${target} PRIVATE ${A_LIBS} "${VEXTRA_PY_${_xy}_LIB}")
endfunction()

# vextra_add_python_test(<name> <X.Y> <start dir>): unittest discovery under one interpreter,
# with build/py/X.Y first on the import path.
function(vextra_add_python_test name ver dir)
  string(REPLACE "." "" _xy "${ver}")
  vextra_py_root(_root ${ver})
  add_test(NAME ${name}-py${ver}
    COMMAND "${VEXTRA_PY_${_xy}_EXE}" -m unittest discover -s "${dir}" -t "${dir}" -p "test_*.py"
    WORKING_DIRECTORY "${dir}")
  set_tests_properties(${name}-py${ver} PROPERTIES
    ENVIRONMENT "PYTHONPATH=${_root};PYTHONDONTWRITEBYTECODE=1;VEXTRA_PY_ROOT=${_root}")
endfunction()
