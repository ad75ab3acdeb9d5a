# The stage wave tables (content/stages/*.waves) go into the content library as text:
# a source generated in the build tree, made again whenever a table changes.
#
# Included from the top-level CMakeLists.txt, this file adds that rule; run as a script
# (cmake -DDIR=… -DOUT=… -P embed.cmake) it writes the source.

if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB files ${DIR}/*.waves)
  list(SORT files)
  set(arrays "")
  set(entries "")
  set(n 0)
  foreach(f ${files})
    get_filename_component(name ${f} NAME)
    file(READ ${f} hex HEX)
    string(LENGTH "${hex}" hexLength)
    math(EXPR size "${hexLength} / 2")
    # Every byte as a \x escape in one string literal (an escape is always followed by
    # a backslash or the closing quote, so none runs into the next character).
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" bytes "${hex}")
    string(APPEND arrays "constexpr char file${n}[] = \"${bytes}\";\n")
    string(APPEND entries "    {\"${name}\", {file${n}, ${size}}},\n")
    math(EXPR n "${n} + 1")
  endforeach()
  file(WRITE ${OUT}
    "// Made from content/stages/*.waves by content/stages/embed.cmake. Do not edit.\n"
    "#include \"content/stages/StageFiles.h\"\n\n"
    "namespace content::stages {\nnamespace {\n${arrays}"
    "constexpr StageFile kFiles[] = {\n${entries}};\n}  // namespace\n\n"
    "std::span<const StageFile> stageFiles() { return kFiles; }\n\n}  // namespace content::stages\n")
  return()
endif()

file(GLOB tovra_stage_tables CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/stages/*.waves)
set(tovra_stage_source ${CMAKE_BINARY_DIR}/generated/content/stages/StageFiles.cpp)
add_custom_command(
  OUTPUT ${tovra_stage_source}
  COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_SOURCE_DIR}/content/stages -DOUT=${tovra_stage_source}
          -P ${CMAKE_SOURCE_DIR}/content/stages/embed.cmake
  DEPENDS ${tovra_stage_tables} ${CMAKE_SOURCE_DIR}/content/stages/embed.cmake
  COMMENT "Building the stage wave tables into the content library"
  VERBATIM)
target_sources(tovra_content PRIVATE ${tovra_stage_source})
