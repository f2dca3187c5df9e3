# The Windows build's steps, sourced by scripts/test (its Windows phases) and scripts/test-windows: Tessaron.dll
# cross-built for 32- and 64-bit Windows with mingw-w64 and checked, with the same suites for both; the 64-bit
# build's suites run under wine64 in a virtual X server (their message boxes and dialogs are real windows), the
# 32-bit build's under wine32 where this machine runs 32-bit Windows programs; the text-fit suite's overlap check
# runs again at four more DPIs. Expects $checkout, $build and $jobs, and $linux_build: a Linux build folder holding
# tessaron-sim and the module, whose demo timeline each Windows one must equal. The builds go to <build>-win32 and
# <build>-win64, each with its own wine prefix.

# Optimised lightly, without debug information, sources compiled in batches under Ninja: the suites run fast enough
# and the build stays short. A build folder made earlier with another generator keeps it.
# Warnings are errors.
windows_settings=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" -DTESSARON_UNITY_BUILD=ON
                  -DTESSARON_WARNINGS_AS_ERRORS=ON)
wine_env=(WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")
# What the suites under wine need (the DLL, the simulated REAPER and the test programs of these folders), and
# tessaron-sim, which only links what the end-to-end suites compile.
# A suite that replaces the allocation functions is a program of its own, tests_windows_<Behaviour>, whose suites
# are named windows_<Behaviour>.<Suite>; so is the end-to-end program that ends a process with the DLL loaded,
# tests_e2e_ProcessEnd (e2e.ProcessEnd.<ending>).
windows_own_programs=(tests_windows_DialogAllocationFailureTest)
windows_suite_targets=(Tessaron tessaron-sim tests_windows "${windows_own_programs[@]}" tests_selftest tests_zorvantic
                       tests_plugin tests_e2e tests_e2e_ProcessEnd tests_ui)
windows_suite_filter='^(windows[A-Za-z_]*|selftest|zorvantic|plugin|e2e|ui)\.'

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

# wine_session <wine loader> <folder> <seconds> <command...>: runs the command under wine in a virtual X server, with
# the folder's own wine prefix, and stops the wine server after it; the whole session has the given seconds. The
# server stays up for the whole session (started and its prefix set up first, so that no program waits for it). Wine
# leaves the windows to no window manager (the virtual X server has none): otherwise it waits up to two seconds for
# one at every window hidden or destroyed. The prefix is set to 96 DPI, the layout the suites measure, whatever a
# session stopped halfway left there; the command may set another with set_dpi <dpi> (a bash function it inherits),
# which wine reads at each program's start.
wine_session() {
  local loader=$1 folder=$2 seconds=$3
  shift 3
  env "${wine_env[@]}" WINEPREFIX="$folder/wineprefix" timeout "$seconds" xvfb-run -a bash -c '
    loader=$1
    shift
    set_dpi() {
      local key
      for key in "HKCU\\Control Panel\\Desktop" \
                 "HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts"; do
        timeout 60 "$loader" reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f > /dev/null 2>&1 || return 1
      done
    }
    export loader
    export -f set_dpi
    /usr/lib/wine/wineserver -k 2> /dev/null  # a server left by an earlier run knows another display
    mkdir -p "$WINEPREFIX"  # the server starts only in an existing prefix; wineboot fills an empty one
    /usr/lib/wine/wineserver -p
    timeout 300 "$loader" wineboot > /dev/null 2>&1
    timeout 60 "$loader" reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f > /dev/null 2>&1
    set_dpi 96
    status=0
    "$@" || status=$?
    /usr/lib/wine/wineserver -k
    exit $status' wine_session "$loader" "$@"
}

# run_suites <wine loader> <folder> <ctest filter>: the folder's suites under wine, one at a time, as they share the
# prefix's application-data setting. Each suite has 300 s, the whole run 20 minutes. The threaded suites are left
# out: they race threads for a while and expect both sides to have run, which wine does not promise (a reader thread
# was seen not to start at all during the half second its writer ran); ThreadSanitizer runs them on Linux.
run_suites() {
  local loader=$1 folder=$2 filter=$3
  wine_session "$loader" "$folder" 1200 \
    ctest --test-dir "$folder" --output-on-failure --timeout 300 -R "$filter" -LE threaded
}

# The overlap check of windows.TextFitTest at the display scalings of 125, 150, 175 and 200 %, where Windows rounds
# each control's place and size to other pixels than at 96 DPI: the folder's prefix is set to each DPI in turn and
# back to 96 after, for the other suites. Only that check runs there: the fit of the texts is measured at 96 DPI.
# run_overlap_check_at_dpis <wine loader> <folder>
overlap_check_dpis=(120 144 168 192)
run_overlap_check_at_dpis() {
  local loader=$1 folder=$2
  wine_session "$loader" "$folder" 600 bash -c '
    program=$1
    shift
    status=0
    for dpi in "$@"; do
      echo "windows.TextFitTest, overlap check at $dpi DPI:"
      set_dpi "$dpi" && TESSARON_EXPECTED_DPI=$dpi timeout 300 "$loader" "$program" --gtest_brief=1 \
        --gtest_filter=TextFitTest.NoShownControlOverlapsAnotherAtTheDisplaysDpi || status=1
    done
    set_dpi 96 || status=1
    exit $status' overlap_check "$folder/tests/windows/tests_windows.exe" "${overlap_check_dpis[@]}"
}

# The demo's timeline is the same on both systems: tessaron-sim (of the Linux build in $linux_build) and
# tessaron-sim.exe of the given Windows build under its wine play the bundled project without its Linux-only
# plug-in, and must print the same lines, apart from Windows' line endings, the line naming the module file
# (Tessaron.so, Tessaron.dll) and the simulated REAPER's version text (a 32-bit one names no width). Both outputs
# stay in <folder>/demo-timeline; a difference is printed and fails.
# compare_demo_timelines <wine loader> <folder>
compare_demo_timelines() {
  local loader=$1 folder=$2
  local out="$folder/demo-timeline"
  local demo=(--project examples/demo-project-portable.rpp --state examples/demo-state.json
              --script examples/demo-controller.txt)
  mkdir -p "$out"
  # Leak checks belong to the sanitizer build's suites, not to this comparison.
  ASAN_OPTIONS=detect_leaks=0 "$linux_build/sim/tessaron-sim" --module "$linux_build/tessaron/Tessaron.so" \
    "${demo[@]}" > "$out/linux.txt"
  wine_session "$loader" "$folder" 300 \
    "$loader" "$folder/sim/tessaron-sim.exe" --module "$folder/tessaron/Tessaron.dll" "${demo[@]}" \
    > "$out/windows.txt"
  local normalise='s/\r$//; s/^Plug-in module Tessaron\.(so|dll):/Plug-in module Tessaron.<module>:/;
                   s/^Simulated REAPER [^,]*,/Simulated REAPER <version>,/'
  if ! diff -u --label "Linux timeline" --label "Windows timeline" <(sed -E "$normalise" "$out/linux.txt") \
       <(sed -E "$normalise" "$out/windows.txt"); then
    echo "The demo's timeline differs between Linux and Windows (above; both outputs are in $out)." >&2
    return 1
  fi
  echo "The demo's timeline is the same on Linux and Windows, $(basename "$folder") ($(grep -c '' "$out/linux.txt") lines)."
}

# The loader of 32-bit Windows programs, a 32-bit Linux program of the wine32 package.
wine32_loader=/usr/lib/wine/wine

# Whether this machine runs 32-bit Windows programs: that needs the wine32 package and the kernel's support for
# 32-bit programs, and a tiny one is built and tried. Sets why when it cannot, naming what refused. bash starts the
# loader itself first: when the kernel refuses a program file, bash gives 126 and ends its message with the kernel's
# error ("Exec format error" where the kernel runs no 32-bit programs), whereas env and timeout hand the refused file
# to sh, which then reports a syntax error in its bytes.
runs_32_bit_programs() {
  local folder=$1 output status=0
  [ -e "$wine32_loader" ] || { why="wine32 is not installed: there is no $wine32_loader"; return 1; }
  output=$("$wine32_loader" --version 2>&1) || status=$?
  if [ "$status" = 126 ]; then
    why="the kernel refuses to start $wine32_loader: ${output##*: }"
    return 1
  fi
  mkdir -p "$folder/probe"
  printf 'int main() { return 0; }\n' > "$folder/probe/probe.cpp"
  i686-w64-mingw32-g++-posix -static "$folder/probe/probe.cpp" -o "$folder/probe/probe.exe"
  if ! output=$(env "${wine_env[@]}" WINEPREFIX="$folder/probe/wineprefix" timeout 300 "$wine32_loader" \
                "$folder/probe/probe.exe" 2>&1); then
    why=$(printf '%s\n' "$output" | grep -v '^wine: ' | tail -n 1)
    why=${why:-a 32-bit program does not start}
    env WINEPREFIX="$folder/probe/wineprefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
    return 1
  fi
  env WINEPREFIX="$folder/probe/wineprefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
}

# A Linux tessaron-sim and module for the timeline comparison where no Linux build is at hand (scripts/test-windows):
# only those two, in <build>-sim, with the Windows build's settings (lightly optimised, in batches).
build_linux_demo() {
  local generator=()
  [ -f "$build-sim/CMakeCache.txt" ] || generator=(-GNinja)
  cmake -S "$checkout" -B "$build-sim" "${generator[@]}" "${windows_settings[@]}" > /dev/null
  cmake --build "$build-sim" -j "$jobs" --target tessaron-sim Tessaron
}

# Each DLL with its simulated REAPER, tessaron-sim and the suites: the 32-bit ones are compiled on every machine,
# whether or not it can run them, so that a compile error of either width fails the run.
windows_build_32_bit() { build_windows i686 "$build-win32" ON "${windows_suite_targets[@]}"; }
windows_build_64_bit() { build_windows x86_64 "$build-win64" ON "${windows_suite_targets[@]}"; }

windows_check() {
  check_dll i686-w64-mingw32-objdump "$build-win32/tessaron/Tessaron.dll"
  check_dll x86_64-w64-mingw32-objdump "$build-win64/tessaron/Tessaron.dll"
}

windows_test() {
  run_suites /usr/lib/wine/wine64 "$build-win64" "$windows_suite_filter"
  run_overlap_check_at_dpis /usr/lib/wine/wine64 "$build-win64"
  compare_demo_timelines /usr/lib/wine/wine64 "$build-win64"
}

# The same suites and timeline against the 32-bit build, or one line saying why they cannot run here.
windows_test_32_bit() {
  why=""
  if runs_32_bit_programs "$build-win32"; then
    run_suites "$wine32_loader" "$build-win32" "$windows_suite_filter"
    run_overlap_check_at_dpis "$wine32_loader" "$build-win32"
    compare_demo_timelines "$wine32_loader" "$build-win32"
  else
    echo "32-bit Windows suites skipped: this machine does not run 32-bit Windows programs ($why); they were built."
  fi
}
