# The headless tests run the real program.
add_dependencies(test_app tovra)
target_compile_definitions(test_app PRIVATE TOVRA_EXE="$<TARGET_FILE:tovra>")

# Every recorded battle in tests/replays/ must still end in its recorded state.
file(GLOB replay_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/replays/*.replay)
foreach(replay ${replay_files})
  get_filename_component(replay_name ${replay} NAME_WE)
  add_test(NAME replay.${replay_name} COMMAND tovra --replay ${replay})
  set_tests_properties(replay.${replay_name} PROPERTIES TIMEOUT 300)
endforeach()
