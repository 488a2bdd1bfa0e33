# Sourced by the build scripts: one place for the build folder and the cache.
ZEL_SRC="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ZEL_BUILD="${ZEL_BUILD:-$ZEL_SRC/build}"
export CCACHE_DIR="${CCACHE_DIR:-/var/cache/zel-ccache}"
export CCACHE_BASEDIR="$ZEL_SRC"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_COMPILERCHECK=content
ZEL_JOBS="${ZEL_JOBS:-$(nproc)}"
