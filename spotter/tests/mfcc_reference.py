#!/usr/bin/python3
"""Cepstra of a 16-bit PCM WAV file, computed step by step with numpy: an
independent check of korvid's front end. Prints one frame a line, twelve
values, and before them a line "RATE WINDOW SHIFT FRAMES".

usage: mfcc_reference.py FILE.wav
"""
import sys
import wave

import numpy as np


def samples_of(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            sys.exit(f"{path}: only 16-bit PCM")
        rate, channels = w.getframerate(), w.getnchannels()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64)
    return rate, data.reshape(-1, channels).mean(axis=1)


def half_away(x):
    return int(np.floor(x + 0.5)) if x >= 0 else -int(np.floor(-x + 0.5))


def mel(f):
    return 1127.0 * np.log(1.0 + f / 700.0)


def filter_bank(rate, size, channels=26):
    edges = np.arange(channels + 2) * (mel(rate / 2) / (channels + 1))
    bins = mel(np.arange(1, size // 2 + 1) * rate / size)
    bank = np.zeros((channels, size // 2))
    for m in range(1, channels + 1):
        lo, mid, hi = edges[m - 1], edges[m], edges[m + 1]
        rising = (bins - lo) / (mid - lo)
        falling = (hi - bins) / (hi - mid)
        bank[m - 1] = np.clip(np.minimum(rising, falling), 0.0, None)
    return bank


def cepstra(rate, x):
    window, shift = half_away(0.025 * rate), half_away(0.010 * rate)
    count = 0 if len(x) < window else (len(x) - window) // shift + 1
    size = 1 << int(np.ceil(np.log2(window)))
    bank = filter_bank(rate, size)
    i = np.arange(1, 13)[:, None]
    m = np.arange(1, 27)[None, :]
    dct = np.sqrt(2.0 / 26) * np.cos(np.pi * i * (m - 0.5) / 26)
    lifter = 1 + 11 * np.sin(np.pi * np.arange(1, 13) / 22)
    hamming = 0.54 - 0.46 * np.cos(2 * np.pi * np.arange(window) / (window - 1))
    out = np.zeros((count, 12))
    for k in range(count):
        frame = x[k * shift:k * shift + window]
        y = np.empty(window)
        y[0] = frame[0] * (1 - 0.97)
        y[1:] = frame[1:] - 0.97 * frame[:-1]
        spectrum = np.abs(np.fft.rfft(y * hamming, size))[1:]
        energies = bank @ spectrum
        out[k] = (dct @ np.log(np.maximum(energies, 1.0))) * lifter
    return window, shift, out


def main():
    rate, x = samples_of(sys.argv[1])
    window, shift, c = cepstra(rate, x)
    print(rate, window, shift, len(c))
    for row in c:
        print(" ".join(f"{v:.12e}" for v in row))


if __name__ == "__main__":
    main()
