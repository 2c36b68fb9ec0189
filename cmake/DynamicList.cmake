# cmake -DNM=nm -DMODULE=hauler-window.so -DOUT=hauler-window.symbols -P DynamicList.cmake
#
# Writes the linker's dynamic list for the executable: every symbol name the window module
# refers to or defines. The executable exports those and nothing else, so the module finds
# the engine it calls, its inline functions, static data and type information resolve to the
# executable's one copy, and the rest of the executable stays unexported (and can be
# dropped by the linker when nothing uses it). The file is rewritten only when the list
# changes, so an unchanged module does not relink the executable.
execute_process(COMMAND ${NM} -D --format=posix ${MODULE}
                OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read the symbols of ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${table}")
set(names "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^[^ @]+" name "${line}")
  if(name)
    list(APPEND names "${name}")
  endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
set(text "{\n")
foreach(name IN LISTS names)
  string(APPEND text "  \"${name}\";\n")
endforeach()
string(APPEND text "};\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUT} "${text}")
