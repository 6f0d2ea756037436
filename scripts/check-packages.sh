#!/usr/bin/env bash
# Fails when the build found a CMake package whose Debian package is missing from the
# set-up's list: on a fresh machine that package would not be there.
set -euo pipefail
cd "$(dirname "$0")/.."
cache=build/CMakeCache.txt
[ -f "$cache" ] || { echo "check-packages: $cache not found; configure first" >&2; exit 1; }
command -v dpkg-query >/dev/null || exit 0  # not a Debian machine: nothing to compare with

listed=$(bash scripts/setup.sh --list-packages)
missing=()
while IFS= read -r dir; do
  [ -d "$dir" ] || continue
  for config in "$dir"/*[Cc]onfig.cmake; do
    [ -f "$config" ] || continue
    case "$config" in *[Vv]ersion.cmake) continue ;; esac
    owner=$(dpkg -S "$config" 2>/dev/null | head -n1 | cut -d: -f1) || true
    [ -n "$owner" ] || continue
    for p in ${owner//,/ }; do
      grep -qx "$p" <<<"$listed" || missing+=("$p (for $config)")
    done
  done
done < <(grep -E '^[A-Za-z0-9_.+-]+_DIR:PATH=/' "$cache" | cut -d= -f2- | sort -u)

if [ ${#missing[@]} -gt 0 ]; then
  echo "These packages provide what the build uses but are not in scripts/setup.sh's list:" >&2
  printf '  %s\n' "${missing[@]}" | sort -u >&2
  exit 1
fi
