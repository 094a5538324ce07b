// Assembly of Direct3D 9 shader text into bytecode for the demo data and the
// test fixtures: MojoShader's assembler makes the tokens, this tool writes the
// constant table ("CTAB" comment, right after the version token) from
// declarations in the source, and mends the input declarations of ps_3_0,
// which the assembler writes with usage 0.
//
// Constant declarations are comment lines of the source:
//
//   // @const <type> <Name>[<count>] <register>
//   // @struct <Name> <type> <Member>; <type> <Member>; ...
//
// <type>     float, float2 .. float4, floatRxC (column-major, as HLSL's
//            default), row_major floatRxC, int, int2 .. int4, bool,
//            sampler, sampler2D, sampler3D, samplerCUBE, or the name of a
//            struct declared earlier (members are numeric types)
// [<count>]  optional array size
// <register> the first register: c<N> (floats), i<N> (ints), b<N> (bools)
//            or s<N> (samplers); a struct takes float registers
//
// A constant takes as many registers as its type needs: one per scalar or
// vector element, one per column of a column-major matrix (one per row of a
// row-major one), the sum of its members for a struct; times its count.
//
//   vs_2_0
//   // @const float4x4 WorldViewProj c0
//   // @const float4 Tint c4
//   dcl_position v0
//   m4x4 oPos, v0, c0
//   mov oD0, c4
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools::shader {

// Assembles the source; false with a message naming the line on an error.
bool AssembleShader(std::string_view source, std::vector<uint8_t>& bytecode, std::string& error);

}  // namespace tools::shader
