# The --dump-waves tests run the real program.
add_dependencies(test_enemy tovra)
target_compile_definitions(test_enemy PRIVATE TOVRA_EXE="$<TARGET_FILE:tovra>")
