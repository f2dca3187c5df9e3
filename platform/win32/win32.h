#pragma once
// Win32 as this system's code sees it. On Windows that is the system's own (<windows.h> and the few headers beside
// it the code uses); elsewhere it is a headless Win32 of our own, below.
#ifdef _WIN32
#include "platform/win32/windows/win32.h"
#else
// A headless Win32 for our Linux builds: the handful of types and calls the plug-in and the simulated host use,
// with Win32's own names and signatures. Everything lives in one shared library so that host and plug-in see one
// window system, one set of message boxes and one application-data folder.
//
// What tests and the simulated host need beyond Win32 (setting folders, scripting message-box answers, reading the
// transcript) is in "platform/win32/headless.h", so that code written against Win32 never depends on it.

#include <cstdint>

// Win32's integer types keep their Windows widths (DWORD and LONG are 32 bits there).
typedef std::uint32_t DWORD;
typedef int BOOL;
typedef unsigned int UINT;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef std::int32_t LONG;
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef std::int32_t HRESULT;
typedef char CHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef std::uintptr_t ULONG_PTR;
typedef WORD ATOM;

// Calling conventions: Win32's own callbacks (window and dialog procedures) are CALLBACK, its functions WINAPI; both
// are stdcall on 32-bit Windows and nothing on Linux, so code declaring them compiles both ways.
#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef WINAPI
#define WINAPI
#endif

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Opaque handles, as Win32 declares them: pointers to distinct incomplete structs.
struct HWND__;
typedef HWND__* HWND;
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
struct HMENU__;
typedef HMENU__* HMENU;
struct HDC__;
typedef HDC__* HDC;
struct HFONT__;
typedef HFONT__* HFONT;
struct HICON__;
typedef HICON__* HICON;
typedef HICON HCURSOR;
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;
typedef void* HANDLE;
typedef INT_PTR(WINAPI* FARPROC)();

struct GUID {
  std::uint32_t Data1;
  unsigned short Data2;
  unsigned short Data3;
  unsigned char Data4[8];
};

#define MAX_PATH 260

// A keyboard accelerator: the key (a virtual key with FVIRTKEY) and the command it sends.
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};

// Results
#define S_OK ((HRESULT)0)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// Threads

// A number that identifies the calling thread for as long as it runs; never 0.
DWORD GetCurrentThreadId();

// Private-profile (ini) files. Section and key names compare without regard to case; values lose surrounding blanks
// and one pair of enclosing quotes. Only the single-value forms are offered (no section or key listings).

// Copies the value (or the default when the file, section or key is missing) into the buffer, cut to size - 1
// characters and NUL-terminated; returns the number of characters copied.
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName);
// Sets the key's value, adding the key, the section and the file as needed (the folder must exist). A null value
// removes the key, a null key removes the whole section. FALSE when the file cannot be written.
BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);

// Shell folders
#define CSIDL_APPDATA 0x001a
#define CSIDL_COMMON_APPDATA 0x0023
#define SHGFP_TYPE_CURRENT 0

// Writes the folder (at most MAX_PATH characters with the NUL) into pszPath. E_FAIL when the folder is not set,
// E_INVALIDARG for a folder id this system does not know.
HRESULT SHGetFolderPathA(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath);

// Windows, messages, dialogs and their controls; device contexts and system colours; modules.
#include "platform/win32/user32.h"
#include "platform/win32/gdi32.h"
#include "platform/win32/modules.h"

// Message boxes. Nothing is shown: each call is recorded and answered with the next scripted answer, or else with
// the default button of its type (the first one). A null caption reads "Error", as Windows shows it.
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONERROR 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONWARNING 0x00000030L
#define MB_ICONINFORMATION 0x00000040L

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// Global memory, as the clipboard takes it. A block lives until GlobalFree, or until the clipboard that was handed
// it lets it go. A fixed block's handle is its address; a movable block's handle is reached through GlobalLock.
typedef HANDLE HGLOBAL;
typedef UINT_PTR SIZE_T;

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

// Null when the memory cannot be obtained.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// The block's first byte, and one more lock on it; null for a handle that is not a live block.
LPVOID GlobalLock(HGLOBAL hMem);
// Takes one lock off; TRUE while the block stays locked, FALSE when it is now unlocked (or was not a block).
BOOL GlobalUnlock(HGLOBAL hMem);
// Null on success (also for a locked block); the handle itself when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL hMem);
// The size asked for at allocation; 0 for a handle that is not a live block.
SIZE_T GlobalSize(HGLOBAL hMem);

// The clipboard: one per process, holding one global-memory block per format (bytes as given, no code-page
// conversion). A thread opens it (optionally for a window), works on it and closes it; while one thread has it open,
// no other can open it. EmptyClipboard makes the window the clipboard was opened for its owner, and as Win32
// documents, when it was opened without a window the owner becomes null and SetClipboardData fails.
#define CF_TEXT 1

// FALSE when another thread (or another program) has the clipboard open, or for a window handle that is not a window.
BOOL OpenClipboard(HWND hWndNewOwner);
// FALSE when the calling thread does not have the clipboard open.
BOOL CloseClipboard();
// Frees every block the clipboard holds and sets the owner; FALSE when the calling thread does not have it open.
BOOL EmptyClipboard();
// Hands the block over to the clipboard (it frees any block of that format it held) and returns it; null when the
// calling thread does not have the clipboard open, the clipboard has no owner, or hMem is not a live block (the
// caller then still owns hMem and must free it).
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// The clipboard's block of that format (still owned by the clipboard); null when the calling thread does not have
// the clipboard open or there is no data in that format.
HANDLE GetClipboardData(UINT uFormat);
#endif  // _WIN32
