/*
 * Record type numbers, matched against the little-endian id in each record header when workbook
 * globals and worksheets are parsed.
 */
#pragma once
// BIFF record ids this reader acts on.

#include <cstdint>

namespace xls::record {

inline constexpr uint16_t FORMULA = 0x0006;
// EOF is a standard C macro, so a constant with that exact name would be replaced wherever
// <cstdio> is included.
inline constexpr uint16_t EOF_ = 0x000A;
inline constexpr uint16_t DATEMODE = 0x0022;
inline constexpr uint16_t FONT = 0x0031;
// Carries on the body of the record before it. The workbook acts on it only after an SST record.
inline constexpr uint16_t CONTINUE = 0x003C;
inline constexpr uint16_t CODEPAGE = 0x0042;
inline constexpr uint16_t BOUNDSHEET = 0x0085;
inline constexpr uint16_t MULRK = 0x00BD;
inline constexpr uint16_t MULBLANK = 0x00BE;
inline constexpr uint16_t XF = 0x00E0;
inline constexpr uint16_t SST = 0x00FC;
inline constexpr uint16_t LABELSST = 0x00FD;
inline constexpr uint16_t HLINK = 0x01B8;
inline constexpr uint16_t BLANK = 0x0201;
inline constexpr uint16_t NUMBER = 0x0203;
inline constexpr uint16_t LABEL = 0x0204;
inline constexpr uint16_t ROW = 0x0208;
inline constexpr uint16_t RK = 0x027E;
inline constexpr uint16_t FORMAT = 0x041E;
inline constexpr uint16_t BOF = 0x0809;

}  // namespace xls::record
