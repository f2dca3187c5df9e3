# The Windows build's win32 target: the system's Win32 libraries (GetDpiForWindow is looked up at run time, so no
# newer import is needed) and the Windows form of the test controls of headless.h.
file(GLOB windows_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(win32 STATIC ${windows_sources})
target_include_directories(win32 PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(win32 PUBLIC user32 gdi32 comctl32 shell32 advapi32)
tessaron_warnings(win32)
