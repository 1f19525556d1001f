# Installs the build into a scratch prefix, then runs the installed game headless from an unrelated folder with
# no asset variable set: it must find its assets through its own location and save into --data-dir. Then the
# installed assets are moved away and the same run must fail, so the first run cannot have found them elsewhere.
# When the build baked its navigation meshes, the installed copy of the game (another file, the same program)
# starts on one of them.
#   -DBUILD=<build dir>  -DSCRATCH=<scratch dir>
set(prefix ${SCRATCH}/prefix)
set(elsewhere ${SCRATCH}/elsewhere)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${elsewhere})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()

set(data ${prefix}/share/linendash)
foreach(expected bin/linendash share/linendash/TextAssets share/applications/org.linendash.LinenDash.desktop
        share/metainfo/org.linendash.LinenDash.metainfo.xml share/man/man6/linendash.6
        share/icons/hicolor/48x48/apps/linendash.png share/icons/hicolor/256x256/apps/linendash.png)
  if(NOT EXISTS ${prefix}/${expected})
    message(FATAL_ERROR "not installed: ${expected}")
  endif()
endforeach()
file(GLOB_RECURSE sounds ${data}/Sounds/*.wav)
if(NOT sounds)
  message(FATAL_ERROR "no generated sounds in ${data}/Sounds")
endif()
# A link back into the source or build tree would work here and break on any other machine.
file(GLOB_RECURSE everything LIST_DIRECTORIES true ${prefix}/*)
foreach(entry ${everything})
  if(IS_SYMLINK ${entry})
    message(FATAL_ERROR "installed a link, not a file: ${entry}")
  endif()
endforeach()

function(run_installed result_var output_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LINENDASH_ASSETS XDG_DATA_HOME=${elsewhere}/xdg
                          ${prefix}/bin/linendash --headless --seconds 3 --stats --data-dir ${elsewhere}/data
                  WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out
                  TIMEOUT 60)
  set(${result_var} "${rc}" PARENT_SCOPE)
  set(${output_var} "${out}" PARENT_SCOPE)
endfunction()

run_installed(rc out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed (${rc}):\n${out}")
endif()
if(NOT EXISTS ${elsewhere}/data/prefs.sqlite)
  message(FATAL_ERROR "the installed game saved nothing into --data-dir:\n${out}")
endif()
file(SIZE ${elsewhere}/data/prefs.sqlite save_size)
if(save_size EQUAL 0)
  message(FATAL_ERROR "the installed game's save is empty:\n${out}")
endif()
if(EXISTS ${elsewhere}/xdg)
  message(FATAL_ERROR "the installed game wrote into XDG_DATA_HOME although --data-dir was given")
endif()
if(EXISTS ${BUILD}/app/navmeshes/index.txt)
  if(NOT EXISTS ${data}/navmeshes/index.txt)
    message(FATAL_ERROR "the build's navigation meshes were not installed")
  endif()
  if(NOT out MATCHES "navmeshes: baked=0 shipped=1 ")
    message(FATAL_ERROR "the installed game did not start on its shipped navigation mesh:\n${out}")
  endif()
endif()

file(RENAME ${data} ${data}.away)
file(REMOVE_RECURSE ${elsewhere}/data)
run_installed(rc out)
file(RENAME ${data}.away ${data})
if(rc EQUAL 0)
  message(FATAL_ERROR "the installed game ran with its assets moved away; it must have found others:\n${out}")
endif()
