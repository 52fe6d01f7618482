# Runs the install step into a temporary home and checks what it made.
file(REMOVE_RECURSE ${HOME_DIR})
file(MAKE_DIRECTORY ${HOME_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env HOME=${HOME_DIR} --unset=XDG_DATA_HOME --unset=DRUMWEAVE_CONTENT_ROOT
          DW_PLUGIN=${PLUGIN} DW_CONTENT_TOOL=${TOOL} DW_KIT=${KIT} ${SCRIPT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${out} ${err}")
endif()
foreach(p .vst/Drumweave_Vesk.so .local/share/Drumweave/Banks .local/share/Drumweave/Presets/Kick
          .local/share/Drumweave/Patterns .local/share/Drumweave/Elements/Perc
          .local/share/Drumweave/Elements/Kick/Deep.ins .local/share/Drumweave/Elements/Perc/Bell.ins
          .local/share/Drumweave/Elements/Cymbal/Crash.ins)
  if(NOT EXISTS ${HOME_DIR}/${p})
    message(FATAL_ERROR "install made no ${p}")
  endif()
endforeach()
# Every element of the kit, byte for byte.
file(GLOB_RECURSE kit RELATIVE ${KIT} ${KIT}/*.ins)
list(LENGTH kit count)
if(count LESS 14)
  message(FATAL_ERROR "the built kit holds ${count} elements")
endif()
foreach(e ${kit})
  file(SHA256 ${KIT}/${e} built)
  file(SHA256 ${HOME_DIR}/.local/share/Drumweave/Elements/${e} installed)
  if(NOT built STREQUAL installed)
    message(FATAL_ERROR "Elements/${e} was not installed as built")
  endif()
endforeach()
file(REMOVE_RECURSE ${HOME_DIR})
