# cmake -DSCDOC=scdoc -DVERSION=x.y -DIN=page.1.scd -DOUT=page.1 -P build-page.cmake
# Writes OUT (the roff page with the version filled in) and OUT.gz (as Debian ships pages).
file(READ ${IN} _text)
string(REPLACE "@PROJECT_VERSION@" "${VERSION}" _text "${_text}")
file(WRITE ${OUT}.scd "${_text}")
execute_process(COMMAND ${SCDOC} INPUT_FILE ${OUT}.scd OUTPUT_FILE ${OUT} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "scdoc could not build ${OUT} from ${IN}")
endif()
execute_process(COMMAND gzip -9nc INPUT_FILE ${OUT} OUTPUT_FILE ${OUT}.gz RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${OUT}")
endif()
