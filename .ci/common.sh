# What the .ci scripts share, sourced by each of them after it has set
# ci_name (the name its messages carry): the programs and the package, the
# tools installed where they are missing, the table of Linux architectures,
# and the checks every Debian package gets.
# shellcheck shell=bash

# The programs and their task files come from the table of the programs.
program_table=$(grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$(dirname "${BASH_SOURCE[0]}")/../programs.txt")
mapfile -t programs < <(awk '{ print $1 }' <<<"$program_table")
package=taskprograms
# dpkg wants the system directories on the path, which a bare CI shell may lack.
export PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin"

fail() {
  echo "${ci_name:-ci}: $*" >&2
  exit 1
}

# The task files of a program.
program_field() {  # program_field PROGRAM COLUMN: that column of the program's row
  local value
  value=$(awk -v program="$1" -v column="$2" '$1 == program { print $column }' <<<"$program_table")
  [ -n "$value" ] || fail "no program $1 in programs.txt"
  echo "$value"
}
input_name() { program_field "$1" 2; }
output_name() { program_field "$1" 3; }

# The number of shipped examples, each of which a run of the examples must
# show.
example_count() {
  git -C "$(dirname "${BASH_SOURCE[0]}")/.." ls-files 'examples/*/*/status.expected' | wc -l
}

# The version a configured build tells (cmake/version.cmake).
build_version() {  # build_version BUILD_DIR
  sed -n 's/^TASK_BUILD_VERSION:INTERNAL=//p' "$1/CMakeCache.txt"
}

# Tools: each script names what it needs, then installs what is missing in
# one apt-get call (a package list updated first where the install fails).
need=()
need_command() {  # need_command COMMAND PACKAGE: PACKAGE unless COMMAND is on PATH
  command -v "$1" >/dev/null || need+=("$2")
}
need_file() {  # need_file FILE PACKAGE: PACKAGE unless FILE exists
  [ -e "$1" ] || need+=("$2")
}
install_needed() {  # install_needed [APT_OPTION...]
  ((${#need[@]} > 0)) || return 0
  echo "== installing ${need[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y "$@" "${need[@]}" ||
    { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y "$@" "${need[@]}"; }
  need=()
}

# The Linux architectures that the cross-builds know, a row each: the Debian
# name, the GNU triplet of its cross compiler and its user-mode emulator
# (none for the machine's own).
arch_table='
amd64    x86_64-linux-gnu        -
arm64    aarch64-linux-gnu       qemu-aarch64-static
armhf    arm-linux-gnueabihf     qemu-arm-static
i386     i686-linux-gnu          qemu-i386-static
s390x    s390x-linux-gnu         qemu-s390x-static
riscv64  riscv64-linux-gnu       qemu-riscv64-static
ppc64el  powerpc64le-linux-gnu   qemu-ppc64le-static
mips64el mips64el-linux-gnuabi64 qemu-mips64el-static
'
arch_field() {  # arch_field ARCH COLUMN: that column of the architecture's row
  local value
  value=$(awk -v arch="$1" -v column="$2" '$1 == arch { print $column }' <<<"$arch_table")
  [ -n "$value" ] && [ "$value" != - ] || return 1
  echo "$value"
}
arch_triplet() { arch_field "$1" 2 || fail "unknown architecture $1"; }
arch_qemu() { arch_field "$1" 3 || fail "no emulator for architecture $1"; }

# The checks of a Debian package.
deb_field() {  # deb_field DEB FIELD
  dpkg-deb --field "$1" "$2"
}
# Its name and fields: the package, VERSION, ARCH, a maintainer with an
# address, a summary and a body, and no dependency (the programs are linked
# statically).
check_deb_fields() {  # check_deb_fields DEB VERSION ARCH
  local deb=$1 version=$2 arch=$3
  [ "$(basename "$deb")" = "${package}_${version}_${arch}.deb" ] || fail "file name $(basename "$deb")"
  [ "$(deb_field "$deb" Package)" = "$package" ] || fail "Package is '$(deb_field "$deb" Package)'"
  [ "$(deb_field "$deb" Version)" = "$version" ] ||
    fail "Version is '$(deb_field "$deb" Version)', not $version"
  [ "$(deb_field "$deb" Architecture)" = "$arch" ] ||
    fail "Architecture is '$(deb_field "$deb" Architecture)', not $arch"
  [[ "$(deb_field "$deb" Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
    fail "Maintainer '$(deb_field "$deb" Maintainer)'"
  [ -z "$(deb_field "$deb" Depends)" ] || fail "Depends '$(deb_field "$deb" Depends)'"
  [ -n "$(deb_field "$deb" Description | head -n 1)" ] &&
    [ "$(deb_field "$deb" Description | wc -l)" -gt 1 ] || fail "Description lacks a summary or a body"
  dpkg-deb --field "$deb" Package Version Architecture Maintainer Depends
}
# Its files under /usr, directories left out, sorted.
deb_files() {  # deb_files DEB
  dpkg-deb --contents "$1" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort
}
# Every lintian error and warning fails; information tags are shown.
check_lintian() {  # check_lintian DEB
  lintian --fail-on error,warning --display-info --pedantic "$1" ||
    fail "lintian reports errors or warnings (or did not run)"
  echo "lintian: no error or warning"
}
# Installs DEB with dpkg into a scratch ROOT whose package database has
# ARCH, when it is not this machine's. --path-include undoes any
# path-exclude of this machine's dpkg settings.
install_into_root() {  # install_into_root DEB ROOT [ARCH]
  local deb=$1 root=$2 admin=$2/var/lib/dpkg
  mkdir -p "$admin/info" "$admin/updates"
  [ -e "$admin/status" ] || : >"$admin/status"
  : >"$admin/available"
  [ -z "${3:-}" ] || dpkg --root="$root" --add-architecture "$3"
  dpkg --root="$root" --path-include='*' --install "$deb" >/dev/null
  dpkg-query --admindir="$admin" --show --showformat='${Status}\n' "$package" |
    grep -qx 'install ok installed' || fail "dpkg did not install $package"
}
