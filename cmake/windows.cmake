# mingw-w64 build: the deliverables, the dist folder and the Windows-side tests.
enable_language(RC)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
set(VSHELL_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

# The hook library: four undecorated stdcall exports on both targets.
# The i686 definition file names the decorated symbols; --kill-at strips the
# decoration from the export names while the import library keeps it.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(TRAPLINE_DEF trapline/trapline32.def)
else()
  set(TRAPLINE_DEF trapline/trapline.def)
endif()
add_library(trapline SHARED trapline/trapline.cpp ${TRAPLINE_DEF})
target_include_directories(trapline PUBLIC ${CMAKE_SOURCE_DIR})
set_target_properties(trapline PROPERTIES PREFIX "" IMPORT_PREFIX "lib")
target_link_options(trapline PRIVATE ${VSHELL_STATIC_RUNTIME} -Wl,--kill-at)
target_link_libraries(trapline PRIVATE user32 kernel32)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # ld's own import library loses the decoration; dlltool -k keeps it for callers.
  add_custom_command(TARGET trapline POST_BUILD
    COMMAND i686-w64-mingw32-dlltool -k -d ${CMAKE_SOURCE_DIR}/${TRAPLINE_DEF} -D trapline.dll -l $<TARGET_LINKER_FILE:trapline>)
endif()

set(VWIN_SOURCES "")
foreach(dir IN LISTS VSHELL_SUBSYSTEMS)
  file(GLOB _src CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/win/*.cpp")
  list(APPEND VWIN_SOURCES ${_src})
endforeach()
list(FILTER VWIN_SOURCES EXCLUDE REGEX "_main\\.cpp$")
add_library(vwin STATIC ${VWIN_SOURCES})
target_link_libraries(vwin PUBLIC vcore trapline
  comctl32 shell32 ole32 oleaut32 uuid gdi32 user32 kernel32 advapi32 psapi shlwapi msimg32 mpr powrprof windowscodecs htmlhelp wtsapi32 oleacc version)

# The program icon is drawn at build time like the other icons.
set(VSHELL_GEN ${CMAKE_BINARY_DIR}/gen)
add_custom_command(OUTPUT ${VSHELL_GEN}/v_shell.ico ${VSHELL_GEN}/Taskmgr.ico
  COMMAND python3 ${CMAKE_SOURCE_DIR}/data/tools/make_icons.py ${VSHELL_GEN}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/tools/make_icons.py)
set_source_files_properties(data/v_shell.rc PROPERTIES OBJECT_DEPENDS
  "${VSHELL_GEN}/v_shell.ico;${CMAKE_SOURCE_DIR}/data/v_shell.manifest;${CMAKE_SOURCE_DIR}/data/help/topics.txt")
add_executable(v_shell WIN32 startup/win/v_shell_main.cpp data/v_shell.rc)
target_include_directories(v_shell PRIVATE ${VSHELL_GEN} ${CMAKE_SOURCE_DIR}/data)
target_link_libraries(v_shell PRIVATE vwin)
# Sections aligned to pages in the file too, so that a loader can map the
# image from the file (shared) instead of copying it into private memory.
target_link_options(v_shell PRIVATE ${VSHELL_STATIC_RUNTIME} -municode -Wl,--file-alignment,0x1000)

add_executable(shellback shellback/win/shellback_main.cpp)
target_link_libraries(shellback PRIVATE vwin)
target_link_options(shellback PRIVATE ${VSHELL_STATIC_RUNTIME} -municode)

# Plug-ins: plain DLLs named ".plg" whose exports carry no stdcall decoration
# (--kill-at), so that i686 and x86_64 plug-ins export the same names.
function(vshell_plugin target source outdir outname)
  add_library(${target} SHARED ${source})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".plg" OUTPUT_NAME ${outname}
    RUNTIME_OUTPUT_DIRECTORY ${outdir})
  target_compile_definitions(${target} PRIVATE ${ARGN})
  target_link_options(${target} PRIVATE ${VSHELL_STATIC_RUNTIME} -s -Wl,--kill-at)
  target_link_libraries(${target} PRIVATE shell32 user32 kernel32)
endfunction()
# The samples ship in dist/Plugins.
vshell_plugin(plugin_menu_sample plugins/samples/menu_sample.cpp ${CMAKE_BINARY_DIR}/dist/Plugins MenuSample)
vshell_plugin(plugin_failing_sample plugins/samples/failing_sample.cpp ${CMAKE_BINARY_DIR}/dist/Plugins FailingSample)
# The tests' variants go to tools/plugins; tests copy the ones they need.
set(VSHELL_TEST_PLUGINS "")
foreach(variant "recorder" "noinfo;TP_NO_GETINFO" "noinit;TP_NO_INIT" "initfail;TP_INIT_FAILS" "faultinit;TP_INIT_FAULTS" "overflowinit;TP_INIT_OVERFLOWS")
  list(POP_FRONT variant name)
  vshell_plugin(testplugin_${name} tests/integration/plugins/testplugin.cpp ${CMAKE_BINARY_DIR}/tools/plugins ${name} ${variant})
  list(APPEND VSHELL_TEST_PLUGINS testplugin_${name})
endforeach()

# dist/: the folder a Windows user copies as it is. Its binaries are stripped:
# the debug information (most of an unstripped file, and mapped into memory
# by the loader) stays apart in debug/, linked by name from each binary.
set(VSHELL_DIST ${CMAKE_BINARY_DIR}/dist)
set(VSHELL_DEBUG ${CMAKE_BINARY_DIR}/debug)
set(VSHELL_SHIP_COMMANDS "")
foreach(t v_shell shellback trapline)
  list(APPEND VSHELL_SHIP_COMMANDS
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${t}> ${VSHELL_DEBUG}/$<TARGET_FILE_NAME:${t}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-unneeded --add-gnu-debuglink=${VSHELL_DEBUG}/$<TARGET_FILE_NAME:${t}>.debug
            $<TARGET_FILE:${t}> ${VSHELL_DIST}/$<TARGET_FILE_NAME:${t}>)
endforeach()
add_custom_target(dist ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VSHELL_DIST} ${VSHELL_DEBUG}
  ${VSHELL_SHIP_COMMANDS}
  COMMAND bash ${CMAKE_SOURCE_DIR}/data/make-data.sh ${VSHELL_DIST}
  DEPENDS v_shell shellback trapline
  COMMENT "Assembling dist folder")
add_dependencies(dist plugin_menu_sample plugin_failing_sample ${VSHELL_TEST_PLUGINS})

# release/: the zip of dist and the installer (scripts/release.sh).
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(VSHELL_ARCH win32)
else()
  set(VSHELL_ARCH win64)
endif()
add_custom_target(release ALL
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/make-release.sh ${VSHELL_DIST} ${CMAKE_BINARY_DIR}/release ${VSHELL_ARCH}
  DEPENDS dist
  COMMENT "Building the zip and the installer")

if(VSHELL_TESTS AND CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  enable_testing()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

  # Small stand-in programs the tests start (a fake explorer.exe, markers, ...).
  file(GLOB TOOL_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/integration/tools/*.cpp")
  set(VSHELL_TOOLS "")
  foreach(src IN LISTS TOOL_SOURCES)
    get_filename_component(name ${src} NAME_WE)
    # A tool may bring resources of its own (tools/<name>.rc).
    get_filename_component(tooldir ${src} DIRECTORY)
    set(toolrc "")
    if(EXISTS ${tooldir}/${name}.rc)
      set(toolrc ${tooldir}/${name}.rc)
    endif()
    add_executable(tool_${name} WIN32 ${src} ${toolrc})
    set_target_properties(tool_${name} PROPERTIES OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
    target_link_libraries(tool_${name} PRIVATE vwin)
    target_link_options(tool_${name} PRIVATE ${VSHELL_STATIC_RUNTIME} -municode)
    # A tool with an icon of its own: <name>.rc beside it, naming one of the drawn icons.
    set(_rc ${CMAKE_SOURCE_DIR}/tests/integration/tools/${name}.rc)
    if(EXISTS ${_rc})
      target_sources(tool_${name} PRIVATE ${_rc})
      target_include_directories(tool_${name} PRIVATE ${VSHELL_GEN})
      set_source_files_properties(${_rc} PROPERTIES OBJECT_DEPENDS ${VSHELL_GEN}/Taskmgr.ico)
    endif()
    list(APPEND VSHELL_TOOLS tool_${name})
  endforeach()

  # A shell service object the tray test registers (an in-process COM server).
  add_library(tool_serviceobject SHARED ${CMAKE_SOURCE_DIR}/tests/integration/tools/com/serviceobject.cpp)
  set_target_properties(tool_serviceobject PROPERTIES OUTPUT_NAME serviceobject PREFIX ""
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  target_link_libraries(tool_serviceobject PRIVATE ole32 oleaut32 uuid)
  target_link_options(tool_serviceobject PRIVATE ${VSHELL_STATIC_RUNTIME})
  list(APPEND VSHELL_TOOLS tool_serviceobject)

  # The help file of the forms demo, compiled from a few pages of our own.
  find_program(CHMCMD chmcmd)
  if(CHMCMD)
    set(DEMO_HELP_SRC ${CMAKE_SOURCE_DIR}/tests/integration/help)
    set(DEMO_HELP_WORK ${CMAKE_BINARY_DIR}/helpwork/formsdemo)
    file(MAKE_DIRECTORY ${DEMO_HELP_WORK})
    file(GLOB DEMO_HELP_FILES CONFIGURE_DEPENDS ${DEMO_HELP_SRC}/*)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/tools/formsdemo.chm
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${DEMO_HELP_SRC} ${DEMO_HELP_WORK}
      COMMAND ${CHMCMD} formsdemo.hhp >/dev/null
      COMMAND ${CMAKE_COMMAND} -E copy formsdemo.chm ${CMAKE_BINARY_DIR}/tools/formsdemo.chm
      WORKING_DIRECTORY ${DEMO_HELP_WORK}
      DEPENDS ${DEMO_HELP_FILES})
    add_custom_target(formsdemo_help ALL DEPENDS ${CMAKE_BINARY_DIR}/tools/formsdemo.chm)
    list(APPEND VSHELL_TOOLS formsdemo_help)
  else()
    message(WARNING "chmcmd (fp-utils) not found: the forms test has no help file")
  endif()

  # The Windows-side test client: a library every integration test links.
  file(GLOB BENCH_LIB_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/integration/testbench/*.cpp")
  add_library(testbench STATIC ${BENCH_LIB_SOURCES})
  target_include_directories(testbench PUBLIC ${CMAKE_SOURCE_DIR}/tests/integration)
  target_link_libraries(testbench PUBLIC vwin GTest::gtest)

  # One executable and one CTest test per integration source file.
  file(GLOB ITEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/integration/*_test.cpp")
  foreach(src IN LISTS ITEST_SOURCES)
    get_filename_component(name ${src} NAME_WE)
    add_executable(it_${name} ${src})
    # Whole archive: the bench registers its failure screenshots by a static
    # object that no test refers to.
    target_link_libraries(it_${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,testbench>" GTest::gtest_main)
    target_link_options(it_${name} PRIVATE ${VSHELL_STATIC_RUNTIME})
    add_dependencies(it_${name} dist release ${VSHELL_TOOLS})
    add_test(NAME integration.${name}
      COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/wine-test.sh $<TARGET_FILE:it_${name}>)
    set_tests_properties(integration.${name} PROPERTIES RUN_SERIAL TRUE TIMEOUT 600
      ENVIRONMENT "VSHELL_DIST=${VSHELL_DIST};VSHELL_TOOLS=${CMAKE_BINARY_DIR}/tools")
  endforeach()

  file(GLOB WIN_BENCH_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/wine/*.cpp")
  foreach(src IN LISTS WIN_BENCH_SOURCES)
    get_filename_component(name ${src} NAME_WE)
    get_filename_component(benchdir ${src} DIRECTORY)
    set(benchrc "")
    if(EXISTS ${benchdir}/${name}.rc)
      set(benchrc ${benchdir}/${name}.rc)
    endif()
    add_executable(bench_${name} ${src} ${benchrc})
    target_link_libraries(bench_${name} PRIVATE testbench)
    target_link_options(bench_${name} PRIVATE ${VSHELL_STATIC_RUNTIME})
  endforeach()
endif()
