#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the program
# need. This is the project's one list of packages.
set -euo pipefail

PACKAGES=(
    # build
    build-essential cmake ninja-build ccache pkg-config python3
    # tests and benchmarks; a test that hangs prints its threads' stacks through gdb
    libgtest-dev libgmock-dev libbenchmark-dev gdb
    # the sound-file tests read the WAV files back with libsndfile
    libsndfile1-dev
    # the printing tests render the PDF files they print back to pictures, and
    # bench/compare-print.sh reads the printed PDF files' text back
    poppler-utils
    # the sanitizer builds and the file readers' fuzz targets: clang with libFuzzer,
    # the sanitizers' runtimes and LLVM's linker
    clang libclang-rt-dev lld
    # user interface, and Qt's translations of the dialogs it draws itself
    qt6-base-dev qt6-translations-l10n
    # printing sets the compression of Qt's PDF writer through zlib
    zlib1g-dev
    # the start reads fontconfig's configuration on a worker before Qt asks for it
    libfontconfig-dev
    # picture symbols: metafiles drawn as SVG (EMF through libemf2svg, WMF
    # through libwmf, which will not start without the standard PostScript
    # fonts it maps Windows faces to) by Qt's SVG renderer
    qt6-svg-dev libemf2svg-dev libwmf-dev fonts-urw-base35
    # XML configuration lists and MusicXML, the JSON user dictionary
    libpugixml-dev libjsoncpp-dev
    # MIDI and sound: the built-in synthesizer with its General MIDI SoundFont,
    # ALSA and JACK MIDI ports, and a JACK server for the end-to-end tests
    libfluidsynth-dev timgm6mb-soundfont librtmidi-dev librtaudio-dev libjack-jackd2-dev jackd2
    # the "DS: " devices load libpulse (its header from libpulse-dev); their
    # tests start a PulseAudio server of their own with a null sink
    libpulse-dev pulseaudio
    # MP3 capture encodes with LAME; its tests decode the result with mpg123
    libmp3lame-dev libmpg123-dev
    # VST 2 plug-ins the audio engine's tests load (instruments and effects)
    dpf-plugins-vst dragonfly-reverb-vst lsp-plugins-vst
    # a display for machines without one, and the fonts the interface shows;
    # the index of the user's icon folder, where the program puts its icon
    xvfb xauth fonts-noto-cjk fonts-dejavu-core gtk-update-icon-cache
    # the start-up benchmark watches the display for the window's map; the
    # plug-in window's tests look for the editor's window in the X server
    x11-utils libx11-dev
    # the music fonts are made in the build from LilyPond's Emmentaler and the
    # digits and letters of Noto Sans Mono (both SIL OFL)
    python3-fontforge lilypond-fonts fonts-noto-mono
)

# One query for the whole list: installed packages print "install ok installed".
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null | awk '/install ok installed$/ {print $1}' || true)
missing=()
for package in "${PACKAGES[@]}"; do
    if ! grep -qx "$package" <<<"$installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} > 0)); then
    echo "Installing: ${missing[*]}"
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
