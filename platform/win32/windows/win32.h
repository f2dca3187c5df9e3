#pragma once
// The Windows build's Win32: the system's own headers. Reached through "platform/win32/win32.h" (and
// "platform/win32/commctrl.h"), so that one source compiles against the real Win32 and the headless one.
//
// Lean headers (no COM, no sockets) and no min/max macros, which would break the standard library's.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>
