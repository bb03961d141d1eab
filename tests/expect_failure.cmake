# Runs a scenario that must fail and checks the program's report against the scenario's
# "# expect-report: TEXT" line (TEXT may contain FILE for the scenario path) and exit status 1.
execute_process(COMMAND ${BINARY} --headless --scenario ${SCENARIO}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(STRINGS ${SCENARIO} wanted REGEX "^# expect-report: ")
string(REPLACE "# expect-report: " "" wanted "${wanted}")
string(REPLACE "FILE" "${SCENARIO}" wanted "${wanted}")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "exit status ${rc}, wanted 1\n${out}${err}")
endif()
string(FIND "${out}${err}" "${wanted}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "report missing: ${wanted}\ngot:\n${out}${err}")
endif()
