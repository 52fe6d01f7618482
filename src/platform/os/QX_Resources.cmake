# Compiles the files that the content generators build into the platform library as bundle
# resources, so the plug-in is one self-contained file and engine tests see them too.
#
# A generator's CMakeLists registers each file it builds:
#   set_property(GLOBAL APPEND PROPERTY DW_RESOURCES "<resource name>=<absolute path>")
#   set_property(GLOBAL APPEND PROPERTY DW_RESOURCE_TARGETS <target that builds the file>)
# and the top-level CMakeLists includes this file after the generators' directories.
#
# The bytes go in through the assembler's .incbin, from a small C++ source written here
# (top-level asm), so no large source is generated and no assembler language is needed;
# GCC and clang, with or without sanitizers, treat it like any other source.

get_property(dw_resources GLOBAL PROPERTY DW_RESOURCES)
get_property(dw_resource_targets GLOBAL PROPERTY DW_RESOURCE_TARGETS)

set(dw_resource_blob [=[
extern "C" QX_RESOURCE_SYMBOL const unsigned char qx_resource_data_@dw_index@[];
extern "C" QX_RESOURCE_SYMBOL const uint64_t qx_resource_size_@dw_index@;
__asm__(
    ".pushsection .rodata\n"
    ".balign 16\n"
    ".globl qx_resource_data_@dw_index@\n"
    ".hidden qx_resource_data_@dw_index@\n"
    ".type qx_resource_data_@dw_index@, %object\n"
    "qx_resource_data_@dw_index@:\n"
    ".incbin \"@dw_file@\"\n"
    ".Lqx_resource_end_@dw_index@:\n"
    ".byte 0\n"
    ".size qx_resource_data_@dw_index@, . - qx_resource_data_@dw_index@\n"
    ".balign 8\n"
    ".globl qx_resource_size_@dw_index@\n"
    ".hidden qx_resource_size_@dw_index@\n"
    ".type qx_resource_size_@dw_index@, %object\n"
    "qx_resource_size_@dw_index@:\n"
    ".quad .Lqx_resource_end_@dw_index@ - qx_resource_data_@dw_index@\n"
    ".size qx_resource_size_@dw_index@, 8\n"
    ".popsection\n");
]=])

set(dw_resource_text "// Resources compiled into the engine; written by src/platform/os/QX_Resources.cmake.\n")
string(APPEND dw_resource_text "#include \"QX_ResourceTable.h\"\n\n")
string(APPEND dw_resource_text "#define QX_RESOURCE_SYMBOL __attribute__((visibility(\"hidden\")))\n\n")
set(dw_resource_rows "")
set(dw_resource_files "")
set(dw_resource_names "")
set(dw_index 0)
foreach(dw_entry IN LISTS dw_resources)
  string(FIND "${dw_entry}" "=" dw_eq)
  if(dw_eq LESS 1)
    message(FATAL_ERROR "resource entry '${dw_entry}' is not <name>=<path>")
  endif()
  string(SUBSTRING "${dw_entry}" 0 ${dw_eq} dw_name)
  math(EXPR dw_after "${dw_eq} + 1")
  string(SUBSTRING "${dw_entry}" ${dw_after} -1 dw_file)
  # Both end up inside string literals of the generated source.
  foreach(dw_text IN ITEMS "${dw_name}" "${dw_file}")
    string(FIND "${dw_text}" "\"" dw_quote)
    string(FIND "${dw_text}" "\\" dw_backslash)
    if(NOT dw_quote EQUAL -1 OR NOT dw_backslash EQUAL -1)
      message(FATAL_ERROR "resource '${dw_entry}': quotes and backslashes are not allowed")
    endif()
  endforeach()
  if(NOT IS_ABSOLUTE "${dw_file}")
    message(FATAL_ERROR "resource '${dw_name}': the path must be absolute")
  endif()
  if(dw_name IN_LIST dw_resource_names)
    message(FATAL_ERROR "resource '${dw_name}' is registered twice")
  endif()
  list(APPEND dw_resource_names "${dw_name}")
  list(APPEND dw_resource_files "${dw_file}")
  string(CONFIGURE "${dw_resource_blob}" dw_block @ONLY)
  string(APPEND dw_resource_text "${dw_block}\n")
  string(APPEND dw_resource_rows "    {\"${dw_name}\", qx_resource_data_${dw_index}, &qx_resource_size_${dw_index}},\n")
  math(EXPR dw_index "${dw_index} + 1")
endforeach()
string(APPEND dw_resource_text "const QX_ResourceEntry QX_ResourceTable[] = {\n${dw_resource_rows}")
string(APPEND dw_resource_text "    {nullptr, nullptr, nullptr},\n};\n")

# Rewritten only when it changes, so a new configure run rebuilds nothing.
set(dw_resource_source ${PROJECT_BINARY_DIR}/resources/QX_ResourceData.cpp)
file(WRITE ${dw_resource_source}.new "${dw_resource_text}")
file(COPY_FILE ${dw_resource_source}.new ${dw_resource_source} ONLY_IF_DIFFERENT)
file(REMOVE ${dw_resource_source}.new)

target_sources(dw_platform PRIVATE ${dw_resource_source})
# The compiler's dependency scan does not see .incbin: name the files explicitly.
set_source_files_properties(${dw_resource_source} PROPERTIES OBJECT_DEPENDS "${dw_resource_files}")
if(dw_resource_targets)
  add_dependencies(dw_platform ${dw_resource_targets})
endif()
