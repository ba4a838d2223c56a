# Runs one whole-program case through the terminal front end and compares its
# standard output (and, where the case has them, its standard error, exit
# status and transcript) with the expected files next to it.
#   KORVALEN  the terminal front end
#   CASE      the case's path without extension: CASE.kvl is the program
#   EXPECT    where the expectations are, a path without extension (CASE when
#             not given): EXPECT.in typed input, EXPECT.out expected output,
#             EXPECT.err expected standard error, EXPECT.status expected exit
#             status (0 when absent), EXPECT.aout expected "a.out",
#             EXPECT.args extra arguments (one a line), EXPECT.files/ a folder
#             whose files are copied into the scratch directory first
#   WORKDIR   a scratch directory (the run's current directory)
if(NOT DEFINED EXPECT)
  set(EXPECT "${CASE}")
endif()
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
if(IS_DIRECTORY "${EXPECT}.files")
  file(GLOB fixtures "${EXPECT}.files/*")
  file(COPY ${fixtures} DESTINATION "${WORKDIR}")
endif()

set(input /dev/null)
if(EXISTS "${EXPECT}.in")
  set(input "${EXPECT}.in")
endif()
set(args "")
if(EXISTS "${EXPECT}.args")
  file(STRINGS "${EXPECT}.args" args)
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

expect_same(out "${EXPECT}.out" actual_out)
if(EXISTS "${EXPECT}.err")
  expect_same(err "${EXPECT}.err" actual_err)
endif()
set(expected_status 0)
if(EXISTS "${EXPECT}.status")
  file(STRINGS "${EXPECT}.status" expected_status)
endif()
if(NOT "${actual_status}" STREQUAL "${expected_status}")
  message(SEND_ERROR "exit status ${actual_status}, expected ${expected_status}\nstderr:\n${actual_err}")
  set(failed TRUE)
endif()
if(EXISTS "${EXPECT}.aout")
  file(READ "${WORKDIR}/a.out" transcript HEX)
  file(READ "${EXPECT}.aout" expected_transcript HEX)
  if(NOT transcript STREQUAL expected_transcript)
    message(SEND_ERROR "a.out differs from ${EXPECT}.aout")
    set(failed TRUE)
  endif()
endif()
if(failed)
  message(FATAL_ERROR "case ${CASE} failed")
endif()
