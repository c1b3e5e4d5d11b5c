# corvanti_add_library(NAME SOURCES... [DEPENDS targets...] [PRIVATE_DEPENDS targets...])
# One static library per subsystem folder, named corvanti_<folder>. DEPENDS are the libraries its
# headers expose to whoever links it; PRIVATE_DEPENDS those only its sources use (still linked into
# the program, but their headers and definitions stay out of the users' builds).
function(corvanti_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT folder MATCHES "^\\.\\.")
    corvanti_stage_headers(${name} ${folder})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
endfunction()

# corvanti_stage_headers(NAME FOLDER)
# Includes keep the form "folder/File.h" relative to src/, but a library shows only its own folder:
# build/include/NAME/FOLDER/ holds one link per entry of src/FOLDER, and that root is the library's
# public include folder. A target therefore compiles against the folders of the libraries it links
# (and their public dependencies) and nothing else, so an include of a library it does not link
# fails when it is compiled. A subfolder with its own CMakeLists.txt belongs to another library and
# is left out. The entries are globbed with CONFIGURE_DEPENDS so that a new header gets its link on
# the next build.
function(corvanti_stage_headers name folder)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  set(staged ${root}/${folder})
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  # Links of entries that are gone, or of a subfolder that became a library, must not linger.
  if(IS_DIRECTORY ${staged})
    file(GLOB old_links LIST_DIRECTORIES true ${staged}/*)
    foreach(link IN LISTS old_links)
      if(IS_SYMLINK ${link})
        file(REMOVE ${link})
      endif()
    endforeach()
  endif()
  file(MAKE_DIRECTORY ${staged})
  foreach(entry IN LISTS entries)
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/${entry})
    if(entry STREQUAL "CMakeLists.txt" OR (IS_DIRECTORY ${source} AND EXISTS ${source}/CMakeLists.txt))
      continue()
    endif()
    file(CREATE_LINK ${source} ${staged}/${entry} SYMBOLIC)
  endforeach()
  target_include_directories(${name} PUBLIC ${root})
endfunction()

# corvanti_add_test(NAME [WIDGETS] SOURCES... [DEPENDS targets...] [LABELS labels...] [ENVIRONMENT vars...])
# A GoogleTest program registered with CTest; the test runs in the build's bin folder.
# WIDGETS gives the program a QApplication on the offscreen platform.
function(corvanti_add_test name)
  cmake_parse_arguments(ARG "WIDGETS" "TIMEOUT" "SOURCES;DEPENDS;LABELS;ENVIRONMENT" ${ARGN})
  if(ARG_WIDGETS)
    list(APPEND ARG_ENVIRONMENT "CORVANTI_TEST_WIDGETS=1")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE corvanti_test_support ${ARG_DEPENDS})
  target_compile_definitions(${name} PRIVATE CORVANTI_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}"
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENVIRONMENT}")
endfunction()

# corvanti_add_to_every_program(FOLDER OBJECT_LIBRARY)
# Links the object library's objects straight into every executable defined in FOLDER and below, so
# that its definitions take the place of a shared library's (a static library's member would only be
# pulled in for a symbol our own code leaves undefined).
function(corvanti_add_to_every_program folder object_library)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:${object_library}>)
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    corvanti_add_to_every_program(${subfolder} ${object_library})
  endforeach()
endfunction()
