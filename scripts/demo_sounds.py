#!/usr/bin/env python3
"""Synthesises the demo's sounds and the audio clip fuzzer's seed files with libsndfile.

    python3 scripts/demo_sounds.py            writes examples/demo/bundles/Sounds/b_music/{click.wav,title.ogg}
                                              and fuzz/corpus/audio_clip/*

The files are small on purpose (a click of 60 ms, a title tune of 4 s at 22050 Hz mono) and are
committed; run this again after changing a tune. The WAV and FLAC files come out the same on every
run; Ogg streams carry a random serial number, so the Ogg files differ in those bytes only.
"""
import ctypes
import ctypes.util
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATE = 22050

SF_FORMAT_WAV, SF_FORMAT_OGG, SF_FORMAT_FLAC = 0x010000, 0x200000, 0x170000
SF_FORMAT_PCM_16, SF_FORMAT_VORBIS = 0x0002, 0x0060
SFM_WRITE = 0x20
SFC_SET_VBR_ENCODING_QUALITY = 0x1300


class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


lib_name = ctypes.util.find_library("sndfile")
if not lib_name:
    sys.exit("demo_sounds.py: libsndfile is not installed (apt-get install libsndfile1)")
sf = ctypes.CDLL(lib_name)
sf.sf_open.restype = ctypes.c_void_p
sf.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(SfInfo)]
sf.sf_writef_float.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_float), ctypes.c_int64]
sf.sf_command.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
sf.sf_close.argtypes = [ctypes.c_void_p]
sf.sf_strerror.restype = ctypes.c_char_p
sf.sf_strerror.argtypes = [ctypes.c_void_p]


def write(path, fmt, samples, quality=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    info = SfInfo(0, RATE, 1, fmt, 0, 0)
    handle = sf.sf_open(path.encode(), SFM_WRITE, ctypes.byref(info))
    if not handle:
        sys.exit("demo_sounds.py: cannot write %s (%s)" % (path, sf.sf_strerror(None).decode()))
    if quality is not None:
        q = ctypes.c_double(quality)
        sf.sf_command(handle, SFC_SET_VBR_ENCODING_QUALITY, ctypes.byref(q), ctypes.sizeof(q))
    data = (ctypes.c_float * len(samples))(*samples)
    sf.sf_writef_float(handle, data, len(samples))
    sf.sf_close(handle)
    print("demo_sounds.py: wrote %s (%d bytes)" % (os.path.relpath(path, ROOT), os.path.getsize(path)))


def tone(freq, seconds, level, attack=0.005, release=0.05):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack, (seconds - t) / release) if release > 0 else min(1.0, t / attack)
        out.append(level * max(0.0, env) * math.sin(2 * math.pi * freq * t))
    return out


def click():
    # A short falling blip.
    n = int(0.06 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        freq = 1800 - 14000 * t
        phase += 2 * math.pi * freq / RATE
        out.append(0.6 * math.exp(-t * 60) * math.sin(phase))
    return out


def title():
    # Four bars of a calm arpeggio, each note with a soft fifth above it; loops cleanly (silent ends).
    notes = [220.0, 277.18, 329.63, 277.18, 196.0, 246.94, 293.66, 246.94,
             174.61, 220.0, 261.63, 220.0, 196.0, 246.94, 293.66, 392.0]
    out = []
    for f in notes:
        a = tone(f, 0.25, 0.30, release=0.12)
        b = tone(f * 1.5, 0.25, 0.10, release=0.12)
        out.extend(x + y for x, y in zip(a, b))
    return out


def main():
    sounds = os.path.join(ROOT, "examples", "demo", "bundles", "Sounds", "b_music")
    write(os.path.join(sounds, "click.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, click())
    write(os.path.join(sounds, "title.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, title(), quality=0.1)

    corpus = os.path.join(ROOT, "fuzz", "corpus", "audio_clip")
    seed = tone(440, 0.02, 0.5, release=0.005)
    write(os.path.join(corpus, "tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, seed)
    write(os.path.join(corpus, "tone.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, seed)
    write(os.path.join(corpus, "tone.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, tone(440, 0.1, 0.5), quality=0.0)


if __name__ == "__main__":
    main()
