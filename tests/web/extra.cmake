# The browser tests, when this machine has what they need: node, Debian's chromium and
# Emscripten. They build the web version themselves (into web/ of the build folder) and compare its
# event lines with the native runner's.
find_program(TOVRA_NODE node)
find_program(TOVRA_CHROMIUM chromium)
find_program(TOVRA_EMCC emcc)
# Not under the sanitizers: the native runner there is only the reference, and slow.
if(TOVRA_NODE AND TOVRA_CHROMIUM AND TOVRA_EMCC AND NOT TOVRA_SANITIZE)
  add_test(NAME web.browser COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/run.sh $<TARGET_FILE:tovra> ${CMAKE_BINARY_DIR}/web
           $<TARGET_FILE:tovra-server>)
  set_tests_properties(web.browser PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE ENVIRONMENT "CHROMIUM=${TOVRA_CHROMIUM}")
  if(TOVRA_EXCLUDE)
    set_property(TEST web.browser APPEND PROPERTY ENVIRONMENT "TOVRA_EXCLUDE=${TOVRA_EXCLUDE}")
  endif()
endif()

# The browser's frame buffer is plain C++ (a frame of platform/soft, the software canvas):
# its tests run natively in test_web.
target_sources(test_web PRIVATE ${CMAKE_SOURCE_DIR}/platform/web/SoftCanvas.cpp)

# The browser's text rasterizer is plain C++ over stb_truetype too: where its header is
# installed (libstb-dev), it breaks and measures the game's texts natively in test_web.
find_path(TOVRA_STB_INCLUDE stb_truetype.h PATH_SUFFIXES stb)
if(TOVRA_STB_INCLUDE)
  target_sources(test_web PRIVATE ${CMAKE_SOURCE_DIR}/platform/web/StbText.cpp)
  target_include_directories(test_web SYSTEM PRIVATE ${TOVRA_STB_INCLUDE})
  target_compile_definitions(test_web PRIVATE TOVRA_HAVE_STB=1)
endif()
