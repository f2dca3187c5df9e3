# The Windows build's win32 target: the system's Win32 libraries (GetDpiForWindow is looked up at run time, so no
# newer import is needed) and the Windows form of what tests need beyond Win32.
file(GLOB windows_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
if(windows_sources)
  add_library(win32 STATIC ${windows_sources})
  target_include_directories(win32 PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(win32 PUBLIC user32 gdi32 comctl32 shell32)
  tessaron_warnings(win32)
else()
  add_library(win32 INTERFACE)
  target_include_directories(win32 INTERFACE ${PROJECT_SOURCE_DIR})
  target_link_libraries(win32 INTERFACE user32 gdi32 comctl32 shell32)
endif()
