# The headless tests run the real program.
add_dependencies(test_app tovra)
target_compile_definitions(test_app PRIVATE TOVRA_EXE="$<TARGET_FILE:tovra>")
