#pragma once
// Modules: a module handle is the address the module (the program or a shared library) is loaded at, as on
// Windows, so a module's dialog templates are found by the handle its own code obtains. Included through
// "platform/win32/win32.h".

#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004

// A null name gives the program's module; "user32.dll" (in any case, with or without ".dll") gives this window
// system's. Other names give null: nothing else is a Win32 module here.
HMODULE GetModuleHandleA(LPCSTR lpModuleName);
// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, lpModuleName is an address inside the module wanted: the way a
// shared library finds its own handle ((LPCSTR)&someFunctionOfIt).
BOOL GetModuleHandleExA(DWORD dwFlags, LPCSTR lpModuleName, HMODULE* phModule);
// Only user32's "GetDpiForWindow" is looked up this way (and is missing while a test says so).
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);

#define GetModuleHandle GetModuleHandleA
#define GetModuleHandleEx GetModuleHandleExA
