# Runs one whole-program case through the terminal front end and compares its
# standard output (and, where the case has them, its standard error, exit
# status and transcript) with the expected files next to it.
#   KORVALEN  the terminal front end
#   CASE      the case's path without extension: CASE.kvl is the program;
#             CASE.in typed input, CASE.out expected output,
#             CASE.err expected standard error, CASE.status expected exit
#             status (0 when absent), CASE.aout expected "a.out",
#             CASE.args extra arguments (one a line), CASE.files/ a folder
#             whose files are copied into the scratch directory first
#   WORKDIR   a scratch directory (the run's current directory)
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
if(IS_DIRECTORY "${CASE}.files")
  file(GLOB fixtures "${CASE}.files/*")
  file(COPY ${fixtures} DESTINATION "${WORKDIR}")
endif()

set(input /dev/null)
if(EXISTS "${CASE}.in")
  set(input "${CASE}.in")
endif()
set(args "")
if(EXISTS "${CASE}.args")
  file(STRINGS "${CASE}.args" args)
endif()

execute_process(
  COMMAND "${KORVALEN}" ${args} "${CASE}.kvl"
  INPUT_FILE "${input}"
  OUTPUT_VARIABLE actual_out
  ERROR_VARIABLE actual_err
  RESULT_VARIABLE actual_status
  WORKING_DIRECTORY "${WORKDIR}"
  TIMEOUT 60)

set(failed FALSE)
# A function, not a macro: macro arguments are re-parsed, which would turn a
# backslash and t in the output into a tab.
function(expect_same what expected_file actual_variable)
  file(READ "${expected_file}" expected)
  if(NOT expected STREQUAL ${actual_variable})
    file(WRITE "${WORKDIR}/actual.${what}" "${${actual_variable}}")
    execute_process(COMMAND diff -u "${expected_file}" "${WORKDIR}/actual.${what}"
                    OUTPUT_VARIABLE difference)
    message(SEND_ERROR "${what} differs from ${expected_file}:\n${difference}")
    set(failed TRUE PARENT_SCOPE)
  endif()
endfunction()

expect_same(out "${CASE}.out" actual_out)
if(EXISTS "${CASE}.err")
  expect_same(err "${CASE}.err" actual_err)
endif()
set(expected_status 0)
if(EXISTS "${CASE}.status")
  file(STRINGS "${CASE}.status" expected_status)
endif()
if(NOT "${actual_status}" STREQUAL "${expected_status}")
  message(SEND_ERROR "exit status ${actual_status}, expected ${expected_status}\nstderr:\n${actual_err}")
  set(failed TRUE)
endif()
if(EXISTS "${CASE}.aout")
  file(READ "${WORKDIR}/a.out" transcript HEX)
  file(READ "${CASE}.aout" expected_transcript HEX)
  if(NOT transcript STREQUAL expected_transcript)
    message(SEND_ERROR "a.out differs from ${CASE}.aout")
    set(failed TRUE)
  endif()
endif()
if(failed)
  message(FATAL_ERROR "case ${CASE} failed")
endif()
