# The ad tests serve pages over real HTTP on the loopback address with cpp-httplib, and
# run the reference server's binary end to end.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(test_ads PRIVATE PkgConfig::HTTPLIB)
if(TARGET tovra-server)
  add_dependencies(test_ads tovra-server tovra tovra-server-load)
  target_link_libraries(test_ads PRIVATE tovra_server_core)
  target_compile_definitions(test_ads PRIVATE TOVRA_SERVER_BIN="$<TARGET_FILE:tovra-server>" TOVRA_BIN="$<TARGET_FILE:tovra>")
  # The end-to-end cases again on a PostgreSQL server of their own (skipped, saying so, where
  # PostgreSQL's server is not installed), and the load test on each engine, with four
  # servers on the PostgreSQL database.
  set(pg ${CMAKE_CURRENT_LIST_DIR}/with-postgres.sh)
  add_test(NAME ads.postgres COMMAND bash ${pg} $<TARGET_FILE:test_ads> --gtest_filter=*/postgres)
  add_test(NAME server.load.sqlite COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/load.sh $<TARGET_FILE:tovra-server>
           $<TARGET_FILE:tovra-server-load> 1)
  add_test(NAME server.load.postgres COMMAND bash ${pg} bash ${CMAKE_CURRENT_LIST_DIR}/load.sh
           $<TARGET_FILE:tovra-server> $<TARGET_FILE:tovra-server-load> 4 --postgres)
  set_tests_properties(ads.postgres server.load.sqlite server.load.postgres PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
endif()
