/*
 * Fixed names, numbers and class identifiers for the module and its type library, with guidText to
 * spell an identifier as registry paths need it.
 */
#pragma once

#include <windows.h>

#include <string>

#include "sorvanel_h.h"

namespace sorvanel::win32 {

inline constexpr const wchar_t* ProgId = L"XSorvanel.Sorvanel";
inline constexpr const wchar_t* ClassName = L"Sorvanel";
inline constexpr WORD TypeLibMajor = 1;
inline constexpr WORD TypeLibMinor = 0;
// Registry keys spell a locale in hex without leading zeros, so this one reads 409.
inline constexpr LCID TypeLibLocale = 0x0409;
// A control's ToolboxBitmap32 value carries such a number after the module path and a comma; 0
// would leave that value out.
inline constexpr int ToolboxBitmapId = 30000;

// The host's components, created by these fixed class identifiers.
// {993c46f4-3510-4896-b032-80ea7c90b9a1}
inline constexpr CLSID CLSID_ParameterService = {
    0x993c46f4, 0x3510, 0x4896, {0xb0, 0x32, 0x80, 0xea, 0x7c, 0x90, 0xb9, 0xa1}};
// {7a698d4d-6dac-4969-9b31-9f0646e8190a}
inline constexpr CLSID CLSID_HostService = {
    0x7a698d4d, 0x6dac, 0x4969, {0x9b, 0x31, 0x9f, 0x06, 0x46, 0xe8, 0x19, 0x0a}};
// {2358458d-2250-4463-8813-19ee92728586}
inline constexpr CLSID CLSID_ErrorMessenger = {
    0x2358458d, 0x2250, 0x4463, {0x88, 0x13, 0x19, 0xee, 0x92, 0x72, 0x85, 0x86}};

// "{...}" for a registry key name.
std::wstring guidText(const GUID& guid);

}  // namespace sorvanel::win32
