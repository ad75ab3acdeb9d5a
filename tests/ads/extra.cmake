# The ad tests serve pages over real HTTP on the loopback address with cpp-httplib, and
# run the reference server's binary end to end.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(test_ads PRIVATE PkgConfig::HTTPLIB)
if(TARGET tovra-server)
  add_dependencies(test_ads tovra-server tovra)
  target_compile_definitions(test_ads PRIVATE TOVRA_SERVER_BIN="$<TARGET_FILE:tovra-server>" TOVRA_BIN="$<TARGET_FILE:tovra>")
endif()
