# More checks of the save store:
# - the outside check: a save written by tovra decodes with the npm "cbor" package (run by
#   node) to the same values; the package is installed into the build directory if missing;
# - a short fuzz run of the save decoder with a fixed seed (needs clang; skipped without).
add_test(NAME save_outside_cbor
         COMMAND bash ${dir}/outside_check.sh $<TARGET_FILE:test_save> ${CMAKE_BINARY_DIR}/save_outside)
set_tests_properties(save_outside_cbor PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)

find_program(TOVRA_CLANGXX NAMES clang++ clang++-18 clang++-17 clang++-16 clang++-15 clang++-14)
set(save_fuzz_work ${CMAKE_BINARY_DIR}/fuzz_save_decoder_run)
if(TOVRA_CLANGXX)
  add_test(NAME save_decoder_fuzz_short
           COMMAND sh -c "rm -rf '${save_fuzz_work}' && mkdir -p '${save_fuzz_work}' && exec '${CMAKE_BINARY_DIR}/fuzz_save_decoder' -seed=1 -runs=60000 -max_len=2048 '${save_fuzz_work}' '${CMAKE_SOURCE_DIR}/fuzz/corpus/save_decoder'")
  set_tests_properties(save_decoder_fuzz_short PROPERTIES TIMEOUT 300)
else()
  add_test(NAME save_decoder_fuzz_short COMMAND sh -c "echo 'clang++ not found: fuzz run skipped'; exit 77")
  set_tests_properties(save_decoder_fuzz_short PROPERTIES SKIP_RETURN_CODE 77)
endif()

# One game a data directory: a second tovra on the same directory is refused (exit 2).
add_test(NAME save_data_dir_lock
         COMMAND bash ${dir}/lock_check.sh $<TARGET_FILE:tovra> ${CMAKE_BINARY_DIR}/save_lock)
set_tests_properties(save_data_dir_lock PROPERTIES TIMEOUT 120)

# The real game killed with SIGKILL at 200 random moments of home play and battles: the
# save opens with at least the last flush each run acknowledged (the script takes more
# kills for a longer run: kill_check.sh TOVRA DIR 2000).
add_test(NAME save_kill_real
         COMMAND bash ${dir}/kill_check.sh $<TARGET_FILE:tovra> ${CMAKE_BINARY_DIR}/save_kill 200 11)
set_tests_properties(save_kill_real PROPERTIES TIMEOUT 900)

# Power cuts: every prefix of a traced run's file operations, with what was not synced
# lost or torn, opened by the real store (its own program: it stands in for open, write,
# fsync and the others).
add_executable(test_save_power_cut ${dir}/power_cut.cc)
target_link_libraries(test_save_power_cut PRIVATE tovra_app ${CMAKE_DL_LIBS})
add_test(NAME save_power_cut COMMAND test_save_power_cut ${CMAKE_BINARY_DIR}/save_power_cut 6)
set_tests_properties(save_power_cut PROPERTIES TIMEOUT 600)
