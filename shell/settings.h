#pragma once
// Settings built into the program when it is built.

namespace shell {

inline constexpr const char* AppName = "Sorvani";
inline constexpr const char* BuiltAt = SORVANI_BUILT_AT;
inline constexpr const char* APILink = SORVANI_API_LINK;

}  // namespace shell
