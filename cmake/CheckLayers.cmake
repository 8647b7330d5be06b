# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when an include points against the layers: cli and gui use forms, forms uses lbx and
# config, lbx uses neither Qt nor anything above it; the commands and the window meet only in the
# dispatcher, and the benchmarks and fuzzers use the libraries alone.
#   cmake -DSOURCE_DIR=<tree> -P CheckLayers.cmake

# folder, then the includes it may not have
set(rules
  "lbx|^(<Q|\"(forms|tool|config)/)"
  "config|^(<Q|\"(lbx|forms|tool)/)"
  "forms|^\"tool/"
  "tool/cli|^\"tool/(gui/|Dispatcher\\.h)"
  "tool/gui|^\"tool/(cli/|Dispatcher\\.h)"
  "bench|^\"tool/"
  "fuzz|^\"tool/")

set(broken "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(POP_FRONT parts folder)
  list(JOIN parts "|" forbidden)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" target "${line}")
      if(target MATCHES "${forbidden}")
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
        string(APPEND broken "\n  ${name}: ${target}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(broken)
  message(FATAL_ERROR "includes that break the layers:${broken}")
endif()
