# Makes the executable's asset folder: a link to every entry of the source assets/ folder, plus Sounds/,
# which soundgen renders into the build tree. Run at build time (cmake -P), so new asset folders show up
# without reconfiguring.
#   -DSOURCE=<repo>/assets  -DSTAGE=<exe dir>/assets  -DSOUNDS=<build>/generated/Sounds
if(IS_SYMLINK ${STAGE})
  file(REMOVE ${STAGE})  # older build trees linked the whole folder to the sources
endif()
file(MAKE_DIRECTORY ${STAGE})

set(wanted "")
if(IS_DIRECTORY ${SOURCE})
  file(GLOB entries RELATIVE ${SOURCE} ${SOURCE}/*)
  foreach(entry ${entries})
    if(entry STREQUAL "Sounds")
      continue()  # the generated ones win; the source tree keeps none
    endif()
    list(APPEND wanted ${entry})
    if(NOT IS_SYMLINK ${STAGE}/${entry})
      file(CREATE_LINK ${SOURCE}/${entry} ${STAGE}/${entry} SYMBOLIC)
    endif()
  endforeach()
endif()
list(APPEND wanted Sounds)
if(NOT IS_SYMLINK ${STAGE}/Sounds)
  file(CREATE_LINK ${SOUNDS} ${STAGE}/Sounds SYMBOLIC)
endif()

# Links to entries that have left the source folder would only confuse a later run.
file(GLOB staged RELATIVE ${STAGE} ${STAGE}/*)
foreach(entry ${staged})
  list(FIND wanted ${entry} index)
  if(index EQUAL -1 AND IS_SYMLINK ${STAGE}/${entry})
    file(REMOVE ${STAGE}/${entry})
  endif()
endforeach()
