#!/usr/bin/env bash
# Writes the game's music and sounds from the notes below: the base track and the sound effects
# (content/audio/), and into the music bundle (content/bundles/music/) one looping track per
# level plus a short hummed phrase per level for the vocals group. Needs sox with its OGG format (Debian: sox,
# libsox-fmt-base). The output is the same on every run (sox -R), so the bundle, and with it the
# version players cache, only changes when the notes do. Run it after changing a note and commit
# the OGG files; the build only packs them.
#
# Notation. A voice is a list of tokens "<notes>:<beats>": <notes> are semitones above the
# track's root, joined by "," for a chord, or "r" for a rest; "-" in front goes below the root.
# Each track differs in key (its root, in semitones from A4 = 440 Hz), tempo, instruments and
# motif. Tracks are rendered twice over, run through the room, and the second pass is kept, so
# the reverb tail of the loop's end sounds under its start and the loop has no seam.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bundle="$here/music"
audio="$here/../audio"
rate=22050
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$bundle" "$audio"
sx() { sox -R -q "$@"; }

# voice <out.wav> <wave> <bpm> <root> <gain dB> <release s> <tokens...>
voice() {
    local out=$1 wave=$2 bpm=$3 root=$4 gain=$5 release=$6
    shift 6
    local n=0 parts=()
    for token in "$@"; do
        local notes=${token%%:*} beats=${token##*:}
        local dur
        dur=$(awk -v b="$beats" -v t="$bpm" 'BEGIN { printf "%.5f", b * 60 / t }')
        local part="$work/${out##*/}.$((n++)).wav"
        if [[ $notes == r ]]; then
            sx -n -r $rate -c 1 "$part" trim 0 "$dur"
        else
            local synth=() first=1
            IFS=, read -ra tones <<<"$notes"
            for tone in "${tones[@]}"; do
                local semis=$((root + tone))
                if ((first)); then synth+=(synth "$dur" "$wave" "%$semis"); first=0
                else synth+=(synth "$dur" "$wave" mix "%$semis"); fi
            done
            local rel
            rel=$(awk -v d="$dur" -v r="$release" 'BEGIN { printf "%.5f", (r < d ? r : d * 0.9) }')
            sx -n -r $rate -c 1 "$part" "${synth[@]}" fade q 0.012 "$dur" "$rel" gain "$gain"
        fi
        parts+=("$part")
    done
    sx "${parts[@]}" "$out"
    [[ -n ${MUSIC_DEBUG:-} ]] && echo "${out##*/} $(soxi -D "$out")" >&2
    return 0
}

# loop <out.ogg> <seconds> <room: reverb args> <tone: lowpass Hz> <voice wavs...>
loop() {
    local out=$1 seconds=$2 room=$3 tone=$4
    shift 4
    local mixed="$work/mix.wav" twice="$work/twice.wav" wet="$work/wet.wav" tiled=()
    # A voice shorter than the loop (an ostinato, a one-bar figure) repeats to fill it.
    for v in "$@"; do
        local len reps copies=()
        len=$(soxi -D "$v")
        reps=$(awk -v l="$len" -v s="$seconds" 'BEGIN { r = int(s / l + 0.999); print (r < 1 ? 1 : r) }')
        for ((i = 0; i < reps; i++)); do copies+=("$v"); done
        sx "${copies[@]}" "$v.tiled.wav" trim 0 "$seconds"
        tiled+=("$v.tiled.wav")
    done
    if ((${#tiled[@]} > 1)); then sx -m "${tiled[@]}" "$mixed"; else cp "${tiled[0]}" "$mixed"; fi
    sx "$mixed" "$mixed" "$twice"
    # shellcheck disable=SC2086
    sx "$twice" "$wet" lowpass "$tone" reverb $room
    sx "$wet" -c 1 -C -1 "$out" remix - trim "$seconds" "$seconds" norm -4
}

# phrase <out.ogg> <voice wav>: a hummed line, played once.
phrase() {
    sx "$2" -c 1 -C -1 "$1" lowpass 1100 tremolo 5.5 18 reverb 60 50 90 remix - norm -5 fade q 0.3 0 1.2
}

# pad/bass/melody/extra wavs for one track name
w() { echo "$work/$1.wav"; }

seconds() { awk -v b="$1" -v t="$2" 'BEGIN { printf "%.5f", b * 60 / t }'; }

# --- base track: F major, 72 bpm, music box over a soft organ (the box of cards) --------------
r=-4 bpm=72
voice "$(w base_pad)" sine $bpm $((r - 12)) -17 1.2  0,4,7:4 -3,0,4:4 -7,-3,0:4 -5,-1,2:4 0,4,7:4 -3,0,4:4 -7,-3,0:4 -5,2,5:4
voice "$(w base_bass)" sine $bpm $((r - 24)) -12 0.8 0:4 -3:4 -7:4 -5:4 0:4 -3:4 -7:4 -5:4
voice "$(w base_mel)" pluck $bpm $((r + 12)) -11 1.5 \
    7:1 9:0.5 7:0.5 4:1 0:1 2:1 4:1 7:2 5:1 4:1 2:1 0:1 2:3 r:1 \
    7:1 9:0.5 12:0.5 11:1 9:1 7:1 4:1 2:2 0:1 2:1 4:1 -1:1 0:3 r:1
loop "$audio/BaseMusic.ogg" "$(seconds 32 $bpm)" "50 50 90" 3600 "$(w base_pad)" "$(w base_bass)" "$(w base_mel)"

# level <name> <seconds> <room> <tone> <voices...>: one level track into the bundle
level() { local name=$1; shift; loop "$bundle/${name}Music.ogg" "$@"; }
hum() { voice "$work/$1_hum.wav" triangle "$2" "$3" -8 0.6 "${@:4}"; phrase "$bundle/${1}Vocals.ogg" "$work/$1_hum.wav"; }

# --- tutorial, The Window: C major, 76 bpm, a plucked latch motif -----------------------------
r=-9 bpm=76
voice "$(w tut_pad)" sine $bpm $((r - 12)) -18 1.0  0,4,7:4 -3,0,4:4 -7,-3,0:4 -5,-1,2:4 0,4,7:4 -3,0,4:4 -7,0,5:4 -5,-1,2:4
voice "$(w tut_mel)" pluck $bpm $((r + 12)) -12 1.2 \
    0:1 4:1 7:1.5 4:0.5 5:1 4:1 2:2 r:1 0:1 2:1 4:1 -1:3 r:1 \
    0:1 4:1 7:1.5 9:0.5 7:1 4:1 2:2 r:1 4:1 2:1 -1:1 0:3 r:1
level tutorial "$(seconds 32 $bpm)" "40 50 70" 3200 "$(w tut_pad)" "$(w tut_mel)"
hum tutorial $bpm $r 0:1 4:1 7:1.5 4:0.5 5:1 4:1 2:2 0:3

# --- 1, Morning Tea: G major, 88 bpm, guitar-like plucks and a walking bass ------------------
r=-2 bpm=88
voice "$(w l1_pad)" sine $bpm $((r - 12)) -20 1.0  0,4,7:4 -5,-1,2:4 -3,0,4:4 -7,-3,0:4 0,4,7:4 -5,-1,2:4 -7,-3,0:4 -5,-1,2:4
voice "$(w l1_bass)" triangle $bpm $((r - 24)) -14 0.3 0:1 4:1 7:1 4:1 -5:1 -1:1 2:1 -1:1 -3:1 0:1 4:1 0:1 -7:1 -3:1 0:1 -3:1 \
    0:1 4:1 7:1 4:1 -5:1 -1:1 2:1 -1:1 -7:1 -3:1 0:1 -3:1 -5:1 -1:1 2:1 -5:1
voice "$(w l1_mel)" pluck $bpm $((r + 12)) -12 0.9 \
    r:0.5 7:0.5 9:0.5 11:0.5 12:1 11:0.5 9:0.5 7:2 r:1 4:0.5 5:0.5 7:1 9:1 7:0.5 5:0.5 4:2 r:3 \
    r:0.5 7:0.5 9:0.5 11:0.5 12:1 14:0.5 12:0.5 11:2 r:1 9:0.5 7:0.5 5:1 2:1 4:0.5 2:0.5 0:2 r:3
level level1 "$(seconds 32 $bpm)" "35 50 60" 3800 "$(w l1_pad)" "$(w l1_bass)" "$(w l1_mel)"
hum level1 $bpm $r 7:0.5 9:0.5 11:0.5 12:1.5 11:0.5 9:0.5 7:2 4:0.5 5:0.5 7:1 9:1 4:3

# --- 2, The Clock Tower: D dorian, 96 bpm, bell tones over a ticking clock -------------------
r=-7 bpm=96
voice "$(w l2_pad)" sine $bpm $((r - 12)) -19 1.2  0,3,7:4 5,9,12:4 3,7,10:4 0,5,9:4 0,3,7:4 5,9,12:4 -2,2,5:4 0,3,7:4
voice "$(w l2_tick)" square $bpm 36 -32 0.02 $(for _ in $(seq 32); do printf '0:0.08 r:0.42 0:0.08 r:0.42 '; done)
voice "$(w l2_mel)" triangle $bpm $((r + 12)) -13 0.9 \
    0:1 7:1 5:1 3:1 2:2 0:2 r:2 3:1 5:1 7:3 r:1 10:1 9:1 7:1 5:1 3:2 2:2 r:2 0:1 2:1 0:4
level level2 "$(seconds 32 $bpm)" "45 40 80" 3000 "$(w l2_pad)" "$(w l2_tick)" "$(w l2_mel)"
hum level2 $bpm $r 0:1 7:1 5:1 3:1 2:2 0:2 3:1 5:1 7:3

# --- 3, The Drawbridge: B-flat major, 80 bpm in a rocking 6/8, the sea under it --------------
r=1 bpm=120
voice "$(w l3_pad)" sine $bpm $((r - 12)) -19 1.2  0,4,7:6 5,9,12:6 -3,0,4:6 -5,-1,2:6 0,4,7:6 5,9,12:6 2,5,9:6 -5,-1,2:6
voice "$(w l3_bass)" sine $bpm $((r - 24)) -13 0.6 0:3 7:3 5:3 0:3 -3:3 4:3 -5:3 2:3 0:3 7:3 5:3 0:3 2:3 9:3 -5:3 2:3
voice "$(w l3_mel)" triangle $bpm $((r + 12)) -13 0.8 \
    4:2 5:1 7:2 9:1 12:3 9:3 7:2 5:1 4:2 2:1 0:6 \
    4:2 5:1 7:2 12:1 14:3 12:3 9:2 7:1 5:2 2:1 4:6
level level3 "$(seconds 48 $bpm)" "60 50 100" 2800 "$(w l3_pad)" "$(w l3_bass)" "$(w l3_mel)"
hum level3 $bpm $r 4:2 5:1 7:2 9:1 12:3 9:3 7:2 5:1 4:2 2:1 0:6

# --- 4, Lanterns at Dusk: E-flat major, 66 bpm, slow glowing sine tones -----------------------
r=-6 bpm=66
voice "$(w l4_pad)" sine $bpm $((r - 12)) -17 1.5  0,4,7,11:4 -3,0,4,7:4 5,9,12:4 -5,2,5,7:4
voice "$(w l4_mel)" sine $bpm $((r + 12)) -12 1.4 7:1.5 4:0.5 2:1 0:1 2:2 4:2 9:1.5 7:0.5 5:1 4:1 2:4 \
    7:1.5 9:0.5 11:1 12:1 11:2 9:2 7:1.5 4:0.5 5:1 2:1 0:4
voice "$(w l4_sparkle)" pluck $bpm $((r + 24)) -20 1.0 r:3 7:0.5 11:0.5 r:3 12:0.5 r:0.5 r:2 14:0.5 11:0.5 r:1 r:3 7:1
level level4 "$(seconds 32 $bpm)" "70 50 100" 3400 "$(w l4_pad)" "$(w l4_mel)" "$(w l4_sparkle)"
hum level4 $bpm $r 7:1.5 4:0.5 2:1 0:1 2:2 4:2

# --- 5, The Mill: A minor, 100 bpm, a turning plucked ostinato and a low wheel ----------------
r=-12 bpm=100
voice "$(w l5_ost)" pluck $bpm $((r + 12)) -15 0.4 $(for c in 0 -4 -7 -5; do for _ in 1 2; do printf '%s:0.5 %s:0.5 %s:0.5 %s:0.5 ' $c $((c + 7)) $((c + 12)) $((c + 7)); done; done)
voice "$(w l5_bass)" triangle $bpm $((r - 12)) -13 0.5 0:2 0:2 -4:2 -4:2 -7:2 -7:2 -5:2 -5:2
voice "$(w l5_mel)" sine $bpm $((r + 12)) -14 1.0 12:2 11:1 9:1 7:4 8:2 7:1 5:1 4:4 5:2 7:2 8:2 7:2 11:4 r:4 \
    12:2 14:1 12:1 11:4 9:2 8:1 9:1 11:4 12:2 11:2 9:2 8:2 9:4 r:4
level level5 "$(seconds 64 $bpm)" "35 50 60" 3000 "$(w l5_ost)" "$(w l5_bass)" "$(w l5_mel)"
hum level5 $bpm $r 12:2 11:1 9:1 7:4 8:2 7:1 5:1 4:4

# --- 6, The Garden: E major pentatonic, 92 bpm, bright plucks growing over a sine pad --------
r=-5 bpm=92
voice "$(w l6_pad)" sine $bpm $((r - 12)) -19 1.0  0,4,7:4 -3,0,4:4 5,9,12:4 -5,2,7:4 0,4,7:4 -3,0,4:4 5,9,12:4 -5,-1,2,7:4
voice "$(w l6_mel)" pluck $bpm $((r + 12)) -12 0.8 \
    0:0.5 2:0.5 4:0.5 7:0.5 9:1 7:1 4:0.5 7:0.5 9:0.5 12:0.5 14:2 12:0.5 9:0.5 7:1 4:1 2:0.5 4:0.5 0:3 r:1 \
    0:0.5 2:0.5 4:0.5 7:0.5 9:1 12:1 14:0.5 12:0.5 9:0.5 7:0.5 9:2 7:0.5 4:0.5 2:1 -3:1 -1:0.5 2:0.5 0:3 r:1
level level6 "$(seconds 32 $bpm)" "40 50 70" 4200 "$(w l6_pad)" "$(w l6_mel)"
hum level6 $bpm $r 0:0.5 2:0.5 4:0.5 7:0.5 9:1 7:1 4:0.5 7:0.5 9:0.5 12:0.5 14:2

# --- 7, The Letter: A-flat major, 70 bpm, a quiet waltz in 3/4 --------------------------------
r=-1 bpm=105
voice "$(w l7_waltz)" sine $bpm $((r - 12)) -17 0.5 $(for c in 0 5 -3 -5 0 5 -5 0; do printf '%s:1 %s,%s:1 %s,%s:1 ' $((c - 12)) $((c + 4)) $((c + 7)) $((c + 4)) $((c + 7)); done)
voice "$(w l7_mel)" triangle $bpm $((r + 12)) -13 1.0 \
    7:2 5:1 4:3 5:2 9:1 7:3 4:2 2:1 0:2 -1:1 2:6 \
    7:2 5:1 4:3 9:2 12:1 11:3 9:2 7:1 5:2 2:1 0:6
level level7 "$(seconds 48 $bpm)" "45 50 80" 3000 "$(w l7_waltz)" "$(w l7_mel)"
hum level7 $bpm $r 7:2 5:1 4:3 5:2 9:1 7:3 4:2 2:1 0:3

# --- 8, Night Train: C minor, 108 bpm, a chugging low pluck and a far whistle -----------------
r=-9 bpm=108
voice "$(w l8_chug)" pluck $bpm $((r - 12)) -14 0.2 $(for c in 0 0 -4 -4 -7 -7 -5 -5; do printf '%s:0.5 %s:0.25 %s:0.25 %s:0.5 %s:0.5 ' $c $c $c $((c + 7)) $c; done)
voice "$(w l8_pad)" sine $bpm $((r - 12)) -21 1.0 0,3,7:8 -4,0,3:8 -7,-4,0:8 -5,-1,2:8
voice "$(w l8_mel)" sine $bpm $((r + 12)) -14 1.2 7:3 8:1 7:2 3:2 5:4 r:4 3:3 2:1 0:2 -1:2 2:4 r:4 \
    10:3 8:1 7:2 5:2 7:4 r:4 8:3 7:1 5:2 3:2 2:4 r:4
level level8 "$(seconds 64 $bpm)" "50 50 90" 2600 "$(w l8_chug)" "$(w l8_pad)" "$(w l8_mel)"
hum level8 $bpm $r 7:3 8:1 7:2 3:2 5:4

# --- 9, The Observatory: F-sharp lydian, 60 bpm, high bells over a long still pad -------------
r=-3 bpm=60
voice "$(w l9_pad)" sine $bpm $((r - 12)) -17 2.0 0,7,11,16:4 2,9,14:4 0,7,11,18:4 -1,6,11:4
voice "$(w l9_bell)" pluck $bpm $((r + 24)) -16 1.8 0:1 7:1 11:1 18:1 16:2 11:1 9:1 6:1 11:1 14:2 r:4 \
    0:1 4:1 7:1 11:1 9:2 7:1 6:1 4:1 7:1 11:2 r:4
level level9 "$(seconds 32 $bpm)" "80 50 100" 4000 "$(w l9_pad)" "$(w l9_bell)"
hum level9 $bpm $r 0:1 7:1 11:1 18:1 16:2 11:2

# --- 10, The Fair: D major, 116 bpm, an accordion-like waltz ---------------------------------
r=-7 bpm=150
voice "$(w l10_oom)" triangle $bpm $((r - 12)) -15 0.3 $(for c in 0 0 7 7 5 7 0 7; do printf '%s:1 %s,%s:1 %s,%s:1 ' $((c - 12)) $((c + 4)) $((c + 7)) $((c + 4)) $((c + 7)); done)
voice "$(w l10_mel)" square $bpm $((r + 12)) -22 0.4 \
    4:1 7:1 12:1 11:2 9:1 7:3 r:3 5:1 7:1 9:1 11:2 12:1 14:3 r:3 \
    12:1 11:1 9:1 7:2 4:1 5:3 r:3 4:1 2:1 -1:1 0:6 r:3
level level10 "$(seconds 48 $bpm)" "35 50 60" 2400 "$(w l10_oom)" "$(w l10_mel)"
hum level10 $bpm $r 4:1 7:1 12:1 11:2 9:1 7:3 5:1 7:1 9:1 11:2 12:1 14:3

# --- 11, The Storm: B minor, 84 bpm, low rolling pad and rain -------------------------------
r=2 bpm=84
voice "$(w l11_pad)" trapezium $bpm $((r - 24)) -24 1.5 0,7,12:4 -2,5,10:4 -4,3,8:4 -5,2,7:4 0,7,12:4 -2,5,10:4 -7,0,5:4 -5,2,7:4
voice "$(w l11_rain)" pinknoise $bpm 0 -34 0.5 $(for _ in $(seq 16); do printf '0:1.5 0:0.5 '; done)
voice "$(w l11_mel)" sine $bpm $((r)) -13 1.5 7:2 5:1 3:1 2:4 0:2 -2:2 0:4 3:2 5:1 7:1 8:4 7:2 5:2 7:4
level level11 "$(seconds 32 $bpm)" "70 60 100" 1800 "$(w l11_pad)" "$(w l11_rain)" "$(w l11_mel)"
hum level11 $bpm $((r + 12)) 7:2 5:1 3:1 2:4 0:2 -2:2 0:4

# --- 12, Homecoming: F major again, 76 bpm, the base motif on warm strings of sines ----------
r=-4 bpm=76
voice "$(w l12_pad)" sine $bpm $((r - 12)) -17 1.2 0,4,7,11:4 -3,0,4,7:4 -7,-3,0,4:4 -5,-1,2,5:4 0,4,7:4 5,9,12:4 -5,2,5:4 0,4,7,12:4
voice "$(w l12_bass)" sine $bpm $((r - 24)) -13 0.8 0:4 -3:4 -7:4 -5:4 0:4 5:4 -5:4 0:4
voice "$(w l12_mel)" triangle $bpm $((r + 12)) -13 1.2 \
    7:1 9:0.5 7:0.5 4:1 0:1 2:1 4:1 7:2 5:1 4:1 2:1 0:1 2:3 r:1 \
    7:1 9:0.5 12:0.5 11:1 9:1 7:1 9:1 12:2 14:1 12:1 11:1 7:1 12:3 r:1
voice "$(w l12_box)" pluck $bpm $((r + 24)) -21 1.0 r:2 7:1 4:1 r:2 9:1 7:1 r:2 5:1 2:1 r:2 7:1 11:1 r:2 7:1 4:1 r:2 9:1 12:1 r:2 5:1 2:1 r:2 7:1 12:1
level level12 "$(seconds 32 $bpm)" "55 50 90" 3600 "$(w l12_pad)" "$(w l12_bass)" "$(w l12_mel)" "$(w l12_box)"
hum level12 $bpm $r 7:1 9:0.5 7:0.5 4:1 0:1 2:1 4:1 7:2 12:3

# --- sound effects (installed with the game, not in the bundle) ------------------------------
# effect <name> <sox synth and effect arguments...>: a short mono sound, quietly levelled.
effect() {
    local name=$1
    shift
    sx -n -r $rate -c 1 "$work/$name.wav" "$@"
    sx "$work/$name.wav" -C 1 "$audio/$name.ogg" reverb 30 50 40 norm -8
}
# Picking a piece up: a soft wooden knock rising a fifth.
effect PickUp synth 0.16 pluck %-5 synth 0.16 sine mix %2 fade q 0.005 0.16 0.12 lowpass 2400
# A piece settling on its goal: two warm bell tones.
effect Snap synth 0.5 pluck %3 synth 0.5 sine mix %10 fade q 0.005 0.5 0.42 lowpass 3000 pad 0 0.1
# A card pulled from the collection: a short paper swish.
effect CardSlide synth 0.32 pinknoise fade q 0.08 0.32 0.22 bandpass 2200 1.2q gain -6
# A level set right: a rolled major chord with its octave on top, left to ring.
voice "$work/cleared_roll.wav" pluck 200 -9 -4 1.4 0:0.5 0,4:0.5 0,4,7:0.5 0,4,7,12:5
sx "$work/cleared_roll.wav" -C 1 "$audio/LevelCleared.ogg" lowpass 3200 reverb 50 50 70 norm -8
# Gulls over the harbour (level 3): falling cries, two variants for the random player.
effect Gull1 synth 0.28 sine 1700:1050 synth 0.28 sine amod 34 fade q 0.02 0.28 0.12 bandpass 1300 0.7q \
    pad 0 0.12 repeat 1 gain -8
effect Gull2 synth 0.4 sine 1450:900 synth 0.4 sine amod 26 fade q 0.03 0.4 0.22 bandpass 1150 0.7q \
    pad 0 0.2 repeat 2 gain -8
# The tower clock (level 2): a tick and a lower tock a second apart, two seconds long.
sx -n -r $rate -c 1 "$work/tick.wav" synth 0.05 square %27 gain -12 fade q 0.001 0.05 0.045 highpass 1500 pad 0 0.95
sx -n -r $rate -c 1 "$work/tock.wav" synth 0.07 square %22 gain -12 fade q 0.001 0.07 0.06 highpass 900 pad 0 0.93
sx "$work/tick.wav" "$work/tock.wav" -C 1 "$audio/ClockTickTock.ogg" reverb 40 50 60 norm -10 trim 0 2

echo "audio written to $bundle and $audio"
