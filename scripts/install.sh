# Sourced by scripts/test and scripts/demo: installs the Debian 12 packages the build needs that are missing (as
# root). Waits for another apt run to finish rather than failing on its lock.
# scripts/test compiles with Clang (its sanitizer runtimes in libclang-rt-14-dev), links with LLD and builds with Ninja:
# together about three times faster than GCC, GNU ld and Make for the same build.
tessaron_packages=(cmake g++ make pkg-config libboost-dev picojson-dev libconcurrentqueue-dev
                   libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev fonts-dejavu-core
                   dpf-plugins-vst clang libclang-rt-14-dev lld ninja-build)
# Only the Ardour check needs it (a real third-party host); without it that check says so and the rest goes on.
tessaron_optional_packages=(ardour)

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
