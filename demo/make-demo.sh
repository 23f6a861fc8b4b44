#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes demo.mp3: eight seconds of a synthetic chord with a little vibrato and a
# drum-like noise burst each second, encoded as Layer III joint stereo at 128 kbit/s.
set -euo pipefail
cd "$(dirname "$0")"
ffmpeg -v error -y -f lavfi -i "aevalsrc=exprs='0.2*sin(2*PI*(220*t+0.5*sin(2*PI*5*t)))+0.15*sin(2*PI*277.18*t)+0.1*sin(2*PI*329.63*t)+0.3*(2*random(0)-1)*exp(-30*mod(t,1))|0.2*sin(2*PI*(220.5*t+0.5*sin(2*PI*4*t)))+0.15*sin(2*PI*329.63*t)+0.1*sin(2*PI*440*t)+0.3*(2*random(1)-1)*exp(-30*mod(t+0.5,1))':s=44100:d=8" \
  -c:a pcm_s16le demo.wav
lame --quiet -b 128 -m j demo.wav demo.mp3
rm demo.wav
