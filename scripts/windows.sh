# The Windows build's steps, sourced by scripts/test (its Windows phases) and scripts/test-windows: Tessaron.dll
# cross-built for 32- and 64-bit Windows with mingw-w64 and checked, the 64-bit build's suites run under wine64 in a
# virtual X server (their message boxes and dialogs are real windows), and the 32-bit suites where this machine runs
# 32-bit Windows programs. Expects $checkout, $build and $jobs; the builds go to <build>-win32 and <build>-win64,
# each with its own wine prefix.

# Optimised lightly, without debug information, sources compiled in batches under Ninja: the suites run fast enough
# and the build stays short. A build folder made earlier with another generator keeps it.
windows_settings=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" -DTESSARON_UNITY_BUILD=ON)
wine_env=(WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")
# What the suites under wine need (the DLL, the simulated REAPER and the test programs of these folders), and
# tessaron-sim, which only links what the end-to-end suites compile.
windows_suite_targets=(Tessaron tessaron-sim tests_windows tests_selftest tests_plugin tests_e2e tests_ui)
windows_suite_filter='^(windows|selftest|plugin|e2e|ui)\.'

# build_windows <arch> <folder> <suites ON|OFF> <targets...>
build_windows() {
  local arch=$1 folder=$2 suites=$3 generator=()
  shift 3
  [ -f "$folder/CMakeCache.txt" ] || generator=(-GNinja)
  cmake -S "$checkout" -B "$folder" "${generator[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$checkout/cmake/toolchains/mingw-$arch.cmake" "${windows_settings[@]}" \
    -DTESSARON_WINDOWS_SUITES="$suites" > /dev/null
  cmake --build "$folder" -j "$jobs" --target "$@"
}

# The DLL exports the VST entry point under both names hosts look for, and needs no DLL a REAPER user's machine may
# lack (the C++ runtime, libgcc and winpthreads are linked in).
check_dll() {
  local objdump=$1 dll=$2 headers exports imports
  headers=$("$objdump" -p "$dll")
  exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ { listing = 1; next } NF == 0 { listing = 0 } listing { print $NF }' \
            <<< "$headers" | sort | tr '\n' ' ')
  imports=$(awk '/DLL Name:/ { print $3 }' <<< "$headers" | sort | tr '\n' ' ')
  if [ "$exports" != "VSTPluginMain main " ]; then
    echo "$dll exports '$exports', not VSTPluginMain and main" >&2
    return 1
  fi
  if grep -qiE 'libstdc|libgcc|libwinpthread' <<< "$imports"; then
    echo "$dll needs a runtime DLL: $imports" >&2
    return 1
  fi
  echo "$dll: exports VSTPluginMain and main; imports ${imports% }"
}

# run_suites <wine loader> <folder> <ctest filter>: the folder's suites under wine in a virtual X server, one wine
# prefix per folder. The wine server stays up for the whole run (started and its prefix set up first, so that no
# suite waits for it); the suites run one at a time, as they share the prefix's application-data setting. Each suite
# has 300 s, the whole run 20 minutes. The threaded suites are left out: they race threads for a while and expect
# both sides to have run, which wine's scheduling on a busy machine does not promise (ThreadSanitizer runs them on
# Linux).
run_suites() {
  local loader=$1 folder=$2 filter=$3
  env "${wine_env[@]}" WINEPREFIX="$folder/wineprefix" timeout 1200 xvfb-run -a bash -c '
    /usr/lib/wine/wineserver -k 2> /dev/null  # a server left by an earlier run knows another display
    /usr/lib/wine/wineserver -p
    timeout 300 "$1" wineboot > /dev/null 2>&1
    # Windows are not handed to a window manager (there is none): else wine waits 2 s for each hidden window.
    timeout 60 "$1" reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f > /dev/null 2>&1
    status=0
    ctest --test-dir "$2" --output-on-failure --timeout 300 -R "$3" -LE threaded || status=$?
    /usr/lib/wine/wineserver -k
    exit $status' run_suites "$loader" "$folder" "$filter"
}

# Whether this machine runs 32-bit Windows programs: a tiny one is built and tried, since both the wine32 package
# and the kernel's support for 32-bit programs are needed. Sets why when it cannot.
runs_32_bit_programs() {
  local folder=$1
  mkdir -p "$folder/probe"
  printf 'int main() { return 0; }\n' > "$folder/probe/probe.cpp"
  i686-w64-mingw32-g++-posix -static "$folder/probe/probe.cpp" -o "$folder/probe/probe.exe"
  [ -x /usr/lib/wine/wine ] || { why="wine32 is not installed"; return 1; }
  local output
  if ! output=$(env "${wine_env[@]}" WINEPREFIX="$folder/probe/wineprefix" timeout 300 /usr/lib/wine/wine \
                "$folder/probe/probe.exe" 2>&1); then
    why=$(printf '%s\n' "$output" | grep -v '^wine: ' | tail -n 1)
    why=${why:-a 32-bit program does not start}
    env WINEPREFIX="$folder/probe/wineprefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
    return 1
  fi
  env WINEPREFIX="$folder/probe/wineprefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
}

# Both DLLs, and the 64-bit build's suites.
windows_build() {
  build_windows i686 "$build-win32" OFF Tessaron
  build_windows x86_64 "$build-win64" ON "${windows_suite_targets[@]}"
}

windows_check() {
  check_dll i686-w64-mingw32-objdump "$build-win32/tessaron/Tessaron.dll"
  check_dll x86_64-w64-mingw32-objdump "$build-win64/tessaron/Tessaron.dll"
}

windows_test() {
  run_suites /usr/lib/wine/wine64 "$build-win64" "$windows_suite_filter"
}

# The window and vtable suites against the 32-bit build, or one line saying why they cannot run here.
windows_test_32_bit() {
  why=""
  if runs_32_bit_programs "$build-win32"; then
    build_windows i686 "$build-win32" ON tests_windows
    run_suites /usr/lib/wine/wine "$build-win32" '^windows\.'
  else
    echo "32-bit Windows suites skipped: this machine does not run 32-bit Windows programs ($why); the 32-bit DLL was built and checked."
  fi
}
