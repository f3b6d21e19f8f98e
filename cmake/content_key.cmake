# cmake -DKEL=PATH -DKEY=FILE -P content_key.cmake: makes the content signing key FILE (and
# FILE.pub) with `kel pack --keygen` unless FILE exists. A key is never overwritten: packages
# signed with it stay updatable by what it signs next.
if(NOT EXISTS "${KEY}")
  execute_process(COMMAND "${KEL}" pack --keygen "${KEY}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not make the content signing key ${KEY}")
  endif()
endif()
