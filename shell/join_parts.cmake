# Joins the shell's parts (PARTS, in order) into one classic script OUT: one function scope for
# all of them, so nothing but what the page already has ends up global. @OVIX_VERSION@ becomes
# VERSION.
set(text "// 澄屿浏览器 shell, joined from shell/src by the build: edit the parts there.\n")
string(APPEND text "(function () {\n'use strict';\n")
foreach(part IN LISTS PARTS)
  get_filename_component(name ${part} NAME)
  file(READ ${part} body)
  string(APPEND text "\n// ---- ${name} ----\n${body}")
endforeach()
string(APPEND text "})();\n")
string(REPLACE "@OVIX_VERSION@" "${VERSION}" text "${text}")
file(WRITE ${OUT} "${text}")
