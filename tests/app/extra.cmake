# The headless tests run the real program.
add_dependencies(test_app tovra)
target_compile_definitions(test_app PRIVATE TOVRA_EXE="$<TARGET_FILE:tovra>")

# The program's files include each other without a circle (a file and its header counted
# as one).
add_test(NAME app.include_circles COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/include-cycles.py ${CMAKE_SOURCE_DIR})

# Every recorded battle in tests/replays/ must still end in its recorded state.
file(GLOB replay_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/replays/*.replay)
foreach(replay ${replay_files})
  get_filename_component(replay_name ${replay} NAME_WE)
  add_test(NAME replay.${replay_name} COMMAND tovra --replay ${replay})
  set_tests_properties(replay.${replay_name} PROPERTIES TIMEOUT 300)
endforeach()

# A short fuzz run, with a fixed seed, of every parser of outside input (needs clang;
# skipped without): replays, input scripts, the settings file, the wave tables, the
# two-slot primary save file and the checked secondary entry.
find_program(TOVRA_CLANGXX NAMES clang++ clang++-18 clang++-17 clang++-16 clang++-15 clang++-14)
foreach(target replay_file input_script settings_file wave_table save_primary save_entry)
  set(work ${CMAKE_BINARY_DIR}/fuzz_${target}_run)
  if(TOVRA_CLANGXX)
    add_test(NAME fuzz_${target}_short
             COMMAND sh -c "rm -rf '${work}' && mkdir -p '${work}' && exec '${CMAKE_BINARY_DIR}/fuzz_${target}' -seed=1 -runs=60000 -max_len=4096 '${work}' '${CMAKE_SOURCE_DIR}/fuzz/corpus/${target}'")
    set_tests_properties(fuzz_${target}_short PROPERTIES TIMEOUT 300)
  else()
    add_test(NAME fuzz_${target}_short COMMAND sh -c "echo 'clang++ not found: fuzz run skipped'; exit 77")
    set_tests_properties(fuzz_${target}_short PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endforeach()
