# vx_embed(<target> <symbol> <file>)
# Links the bytes of <file> into <target> as `vx::embedded::<symbol>()`, a std::span of
# const unsigned char, through an assembler .incbin: no runtime file access and no slow
# hex conversion at configure time. <file> may be the output of a custom command of the same
# directory.
function(vx_embed target symbol file)
  get_filename_component(abs "${file}" ABSOLUTE)
  get_property(generated SOURCE "${abs}" PROPERTY GENERATED)
  if(NOT EXISTS "${abs}" AND NOT generated)
    message(FATAL_ERROR "vx_embed: ${abs} does not exist")
  endif()
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/embedded")
  set(asm "${dir}/${symbol}.S")
  set(hdr "${dir}/embedded/${symbol}.hpp")
  file(MAKE_DIRECTORY "${dir}/embedded")
  file(WRITE "${asm}.in"
"    .section .rodata.vx_${symbol},\"a\"
    .balign 16
    .globl vx_embedded_${symbol}_begin
vx_embedded_${symbol}_begin:
    .incbin \"${abs}\"
    .globl vx_embedded_${symbol}_end
vx_embedded_${symbol}_end:
    .byte 0
    .section .note.GNU-stack,\"\",@progbits
")
  configure_file("${asm}.in" "${asm}" COPYONLY)
  file(WRITE "${hdr}.in"
"#pragma once
#include <cstddef>
#include <span>

extern \"C\" const unsigned char vx_embedded_${symbol}_begin[];
extern \"C\" const unsigned char vx_embedded_${symbol}_end[];

namespace vx::embedded {
inline std::span<const unsigned char> ${symbol}() {
    return {vx_embedded_${symbol}_begin,
            static_cast<std::size_t>(vx_embedded_${symbol}_end - vx_embedded_${symbol}_begin)};
}
}  // namespace vx::embedded
")
  configure_file("${hdr}.in" "${hdr}" COPYONLY)
  set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${abs}")
  target_sources(${target} PRIVATE "${asm}")
  if(generated)
    # Listed too, so that the target runs the command that makes it first.
    target_sources(${target} PRIVATE "${abs}")
  endif()
  target_include_directories(${target} PUBLIC "${dir}")
endfunction()
