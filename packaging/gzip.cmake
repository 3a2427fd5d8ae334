# cmake -DIN=FILE -DOUT=FILE.gz -P gzip.cmake
# Compresses as Debian does (gzip -9n): best compression, and neither the
# file's name nor its time in the header, so the same input gives the same
# bytes.
execute_process(COMMAND gzip -9n -c ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "gzip -9n ${IN} failed: ${rc}")
endif()
