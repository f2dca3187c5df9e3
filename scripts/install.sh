# Sourced by scripts/test and scripts/demo: installs the Debian 12 packages the build needs that are missing (as
# root). Waits for another apt run to finish rather than failing on its lock.
# scripts/test compiles with Clang (its sanitizer runtimes in libclang-rt-14-dev), links with LLD and builds with Ninja:
# together about three times faster than GCC, GNU ld and Make for the same build.
tessaron_packages=(cmake g++ make pkg-config libboost-dev picojson-dev libconcurrentqueue-dev
                   libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev fonts-dejavu-core
                   dpf-plugins-vst clang libclang-rt-14-dev lld ninja-build)
# Only the Ardour check needs it (a real third-party host); without it that check says so and the rest goes on.
tessaron_optional_packages=(ardour)

# tessaron_install_missing_packages [package...]: the named packages, by default tessaron_packages.
tessaron_install_missing_packages() {
  local missing=() p wanted=("$@")
  [ ${#wanted[@]} -gt 0 ] || wanted=("${tessaron_packages[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}"
  fi
}

tessaron_install_optional_packages() {
  local p
  for p in "${tessaron_optional_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && continue
    echo "Installing (optional): $p"
    apt-get -o DPkg::Lock::Timeout=600 update -qq || true
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "$p" \
      > /dev/null || echo "Could not install the optional package $p; the checks that need it will say so."
  done
}

# The Windows cross build and its test runs: the mingw-w64 compilers with the POSIX thread model (std::thread),
# their binutils (windres among them), GoogleTest's sources to build with them, wine for 64-bit programs and Xvfb for
# the window suites. The 32-bit runtime (wine32, an i386 package) is tried separately: the DLL builds without it.
tessaron_windows_packages=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686
                           binutils-mingw-w64-x86-64 googletest wine wine64 xvfb xauth)

tessaron_install_missing_windows_packages() {
  tessaron_install_missing_packages "${tessaron_windows_packages[@]}"
  if ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed"; then
    echo "Installing: wine32:i386"
    dpkg --add-architecture i386
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq wine32:i386 ||
      echo "wine32:i386 could not be installed: the 32-bit suites will be skipped"
  fi
}
