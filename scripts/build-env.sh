# Sourced by run.sh and test.sh. The compiler cache is ccache's own folder in
# the user's cache folder (or $CCACHE_DIR), outside the clone, so that a fresh
# clone on the same machine starts from what an earlier one compiled; paths
# below the clone are hashed relative to it, so a clone in another folder hits.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
# The shared precompiled header: its users are cached by its preprocessed text
# (<header>.sum), not by its bytes, which hold the build folder's path.
export CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_PCH_EXTSUM=true
# Qt Test gives every program that links it the absolute folders of its target
# as definitions; they reach an object only through QFINDTESTDATA or QTEST_MAIN,
# which no test uses, so they are left out of the hash.
export CCACHE_IGNOREOPTIONS="-DQT_TESTCASE_SOURCEDIR=* -DQT_TESTCASE_BUILDDIR=*"
