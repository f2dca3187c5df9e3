# Sourced by scripts/test and scripts/demo: installs the Debian 12 packages the build needs that are missing (as
# root). Waits for another apt run to finish rather than failing on its lock.
# scripts/test compiles with Clang (its sanitizer runtimes in libclang-rt-14-dev), links with LLD and builds with Ninja:
# together about three times faster than GCC, GNU ld and Make for the same build.
tessaron_packages=(cmake g++ make pkg-config libboost-dev picojson-dev libconcurrentqueue-dev
                   libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev fonts-dejavu-core
                   clang libclang-rt-14-dev lld ninja-build)

tessaron_install_missing_packages() {
  local missing=() p
  for p in "${tessaron_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}"
  fi
}
