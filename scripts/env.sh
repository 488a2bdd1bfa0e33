# Sourced by the build scripts: one place for the build folder and the cache.
ZEL_SRC="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ZEL_BUILD="${ZEL_BUILD:-$ZEL_SRC/build}"
# The qa module's helper programs (screen capture, native input) are found
# on PATH by the zel these scripts start.
case ":$PATH:" in *":$ZEL_SRC/scripts/qa:"*) ;; *) export PATH="$ZEL_SRC/scripts/qa:$PATH" ;; esac
export CCACHE_DIR="${CCACHE_DIR:-/var/cache/zel-ccache}"
export CCACHE_BASEDIR="$ZEL_SRC"
export CCACHE_SLOPPINESS="time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_COMPILERCHECK=content
# On a miss, take the headers from the compiler's dependency file instead of
# running the preprocessor once more (a cold build of the tree spent half its
# time there), and hash each header file once per run, not per unit.
export CCACHE_DEPEND=true
export CCACHE_INODECACHE=true
# moc's results, kept beside the compiler's by cmake/moccache.py.
export ZEL_MOC_CACHE="${ZEL_MOC_CACHE:-$CCACHE_DIR-moc}"
ZEL_JOBS="${ZEL_JOBS:-$(nproc)}"

# Leak and undefined-behaviour settings of the sanitized test run and the
# fuzzers; the suppressions name system libraries only.
export_sanitizer_options() {
  local supp="$ZEL_SRC/scripts/sanitizers"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  if [ -f "$supp/ubsan.supp" ]; then UBSAN_OPTIONS+=":suppressions=$supp/ubsan.supp"; fi
}
