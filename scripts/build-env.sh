# Sourced by run.sh and test.sh. The compiler cache lives in the build folder,
# so a fresh home folder rebuilds nothing; a moved checkout still finds it.
export CCACHE_DIR=${CCACHE_DIR:-$PWD/build/ccache}
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
