"""Sound effects (synthesised with sox) and looping tunes, as Ogg Vorbis.

Both steps are deterministic: sox runs with -R (repeatable noise and
dither), the tunes are computed here from fixed seeds, and oggenc gets a
fixed serial number per file and fixed settings.
"""

import math
import os
import random
import struct
import subprocess
import tempfile
import wave
import zlib

RATE = 44100


def _run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def _serial(path):
    return zlib.crc32(path.encode("utf-8")) & 0x7FFFFFFF


def encode(wav, out_path, rel_path, quality):
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    tmp = out_path + ".tmp"
    _run(["oggenc", "-Q", "-q", str(quality), "--serial", str(_serial(rel_path)), "-o", tmp, wav])
    with open(tmp, "rb") as fh:
        data = fh.read()
    os.remove(tmp)
    return data


# ---------------------------------------------------------------- effects
# A recipe is a list of parts played one after the other; a part is a list
# of sox "synth" arguments (after the duration) or ("rest", seconds).

def _tone(dur, *synth, fade=None):
    return ("tone", dur, list(synth), fade)


def _rest(dur):
    return ("rest", dur, [], None)


RECIPES = {
    "click": [_tone(0.045, "sine", "1500", fade=0.04)],
    "buy": [_tone(0.07, "square", "988"), _tone(0.3, "square", "1319", fade=0.26)],
    "warn1": [_tone(0.14, "triangle", "880"), _rest(0.08), _tone(0.14, "triangle", "880")],
    # loops while three steps or fewer are left: the pause is part of it
    "warn2": [_tone(0.12, "square", "1046"), _rest(0.1), _tone(0.12, "square", "1046"), _rest(0.46)],
    "move": [_tone(0.08, "brownnoise", fade=0.07)],
    "pickup": [_tone(0.06, "triangle", "784"), _tone(0.06, "triangle", "988"), _tone(0.06, "triangle", "1175"),
               _tone(0.22, "triangle", "1568", fade=0.2)],
    "pickup_ad": [_tone(0.07, "sine", "659"), _tone(0.07, "sine", "784"), _tone(0.07, "sine", "988"),
                  _tone(0.07, "sine", "1319"), _tone(0.5, "sine", "1568", fade=0.45)],
    "stratagem": [_tone(0.5, "sine", "300-900", fade=0.1), _tone(0.5, "triangle", "1319", fade=0.45)],
    "win": [_tone(0.12, "triangle", "523"), _tone(0.12, "triangle", "659"), _tone(0.12, "triangle", "784"),
            _tone(0.55, "triangle", "1046", fade=0.45)],
    "lose": [_tone(0.22, "triangle", "392"), _tone(0.22, "triangle", "330"), _tone(0.6, "triangle", "262", fade=0.5)],
    "stamp": [_tone(0.2, "sine", "110-40", fade=0.15)],
    "ready": [_tone(0.14, "sine", "660", fade=0.1), _rest(0.05), _tone(0.2, "sine", "880", fade=0.18)],
    "point": [_tone(0.1, "sine", "1568"), _tone(0.35, "sine", "2093", fade=0.3)],
    "timeadd": [_tone(0.25, "triangle", "600-1400", fade=0.08), _tone(0.15, "triangle", "1400", fade=0.14)],
    "cleanup": [_tone(0.45, "pinknoise", fade=0.35)],
    "star": [_tone(0.08, "sine", "2093"), _tone(0.25, "sine", "2637", fade=0.22)],
    "heart": [_tone(0.06, "square", "1319"), _tone(0.25, "square", "1760", fade=0.22)],
}


def effect_ogg(recipe, rel_path):
    with tempfile.TemporaryDirectory() as tmp:
        parts = []
        for i, (kind, dur, synth, fade) in enumerate(RECIPES[recipe]):
            part = os.path.join(tmp, "p%02d.wav" % i)
            cmd = ["sox", "-R", "-n", "-r", str(RATE), "-b", "16", "-e", "signed-integer", "-c", "1", part,
                   "synth", "%.3f" % dur] + (synth if kind == "tone" else ["sine", "0"])
            if kind == "rest":
                cmd += ["vol", "0"]
            else:
                cmd += ["fade", "q", "0.004", "%.3f" % dur, "%.3f" % (fade if fade else 0.012)]
            _run(cmd)
            parts.append(part)
        joined = os.path.join(tmp, "all.wav")
        _run(["sox", "-R"] + parts + [joined, "gain", "-n", "-5"])
        return encode(joined, os.path.join(tmp, "out.ogg"), rel_path, 1)


# ---------------------------------------------------------------- tunes

PROGRESSIONS = {
    "bright": [0, 7, 9, 5, 0, 7, 5, 7],
    "warm": [0, 9, 5, 7, 0, 9, 2, 7],
    "bouncy": [0, 5, 7, 0, 0, 5, 7, 7],
    "lazy": [2, 7, 0, 9, 2, 7, 0, 0],
    "busy": [9, 5, 0, 7, 9, 5, 0, 7],
}
MAJOR = [0, 2, 4, 5, 7, 9, 11]
PENTA = [0, 2, 4, 7, 9]


def _freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def _chord(root_pc, key):
    """The diatonic triad on a degree given as semitones above the key."""
    deg = MAJOR.index(root_pc)
    return [key + MAJOR[(deg + k) % 7] + 12 * ((deg + k) // 7) for k in (0, 2, 4)]


class Mixer:
    """A stereo loop buffer: notes that run past the end wrap to the start,
    so the last sample leads into the first."""

    def __init__(self, n):
        self.n = n
        self.l = [0.0] * n
        self.r = [0.0] * n

    def note(self, start, dur, freq, amp, pan, harmonics, decay):
        n = self.n
        s0 = int(start * RATE)
        length = int((dur + decay * 0.8) * RATE)
        w = 2 * math.pi * freq / RATE
        gl = amp * (1 - pan) * 0.5 * 2
        gr = amp * (1 + pan) * 0.5 * 2
        L, R = self.l, self.r
        for i in range(length):
            t = i / RATE
            env = min(1.0, t / 0.006) * math.exp(-t / decay)
            if t > dur:
                env *= max(0.0, 1 - (t - dur) / (decay * 0.8))
            ph = w * i
            v = 0.0
            for k, a in harmonics:
                v += a * math.sin(ph * k)
            v *= env
            j = (s0 + i) % n
            L[j] += v * gl
            R[j] += v * gr

    def noise(self, start, dur, amp, rng, pan=0.0):
        n = self.n
        s0 = int(start * RATE)
        prev = 0.0
        for i in range(int(dur * RATE)):
            t = i / RATE
            x = rng.uniform(-1, 1)
            hp = x - prev  # a crude high pass: hats, not rumble
            prev = x
            v = hp * amp * math.exp(-t / (dur * 0.3))
            j = (s0 + i) % n
            self.l[j] += v * (1 - pan)
            self.r[j] += v * (1 + pan)

    def kick(self, start, amp):
        n = self.n
        s0 = int(start * RATE)
        ph = 0.0
        for i in range(int(0.18 * RATE)):
            t = i / RATE
            f = 50 + 90 * math.exp(-t / 0.03)
            ph += 2 * math.pi * f / RATE
            v = math.sin(ph) * amp * math.exp(-t / 0.06)
            j = (s0 + i) % n
            self.l[j] += v
            self.r[j] += v

    def wav(self, path):
        peak = max(1e-9, max(max(abs(v) for v in self.l), max(abs(v) for v in self.r)))
        k = 0.6 * 32767 / peak
        frames = bytearray()
        for a, b in zip(self.l, self.r):
            frames += struct.pack("<hh", int(round(a * k)), int(round(b * k)))
        with wave.open(path, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(bytes(frames))


def tune_ogg(seed, bpm, key, bars, mood, rel_path):
    rng = random.Random(seed)
    beat = 60.0 / bpm
    n = int(round(bars * 4 * beat * RATE))
    mix = Mixer(n)
    prog = PROGRESSIONS[mood]
    lead = [(1, 1.0), (2, 0.3), (3, 0.18), (5, 0.06)]
    pluck = [(1, 1.0), (2, 0.5), (3, 0.2), (4, 0.1)]
    bass = [(1, 1.0), (2, 0.25)]
    swing = 0.06 if mood == "lazy" else 0.0
    last = key + 12
    for bar in range(bars):
        chord = _chord(prog[bar % len(prog)], key)
        t0 = bar * 4 * beat
        # bass on beats 1 and 3, a walking note on 4 in the bouncy tunes
        mix.note(t0, beat * 1.6, _freq(chord[0] - 12), 0.55, 0.0, bass, 0.5)
        mix.note(t0 + 2 * beat, beat * 1.6, _freq(chord[0] - 12 + (7 if bar % 2 else 0)), 0.5, 0.0, bass, 0.5)
        if mood in ("bouncy", "busy"):
            mix.note(t0 + 3.5 * beat, beat * 0.4, _freq(chord[2] - 12), 0.35, 0.0, bass, 0.2)
        # chords on the off-beats
        for b in (1, 3) if mood != "busy" else (0.5, 1.5, 2.5, 3.5):
            for k, m in enumerate(chord):
                mix.note(t0 + b * beat, beat * 0.5, _freq(m), 0.13, 0.35, pluck, 0.25)
        # drums
        for b in (0, 2):
            mix.kick(t0 + b * beat, 0.5)
        for e in range(8):
            mix.noise(t0 + e * beat / 2 + (swing if e % 2 else 0), 0.05, 0.06, rng, pan=-0.2)
        # melody: a walk over the pentatonic notes, leaning on chord tones
        e = 0
        while e < 8:
            if rng.random() < 0.18 and e % 2:
                e += 1
                continue
            length = rng.choice([1, 1, 2, 2, 3]) if mood != "busy" else rng.choice([1, 1, 2])
            length = min(length, 8 - e)
            if e == 0:
                target = chord[rng.randrange(3)] + 12
            else:
                step = rng.choice([-2, -1, -1, 1, 1, 2])
                cands = sorted(key + 12 + PENTA[i % 5] + 12 * (i // 5) - 12 for i in range(12))
                idx = min(range(len(cands)), key=lambda i: abs(cands[i] - last))
                target = cands[max(0, min(len(cands) - 1, idx + step))]
            target = max(key + 7, min(key + 26, target))
            start = t0 + e * beat / 2 + (swing if e % 2 else 0)
            mix.note(start, length * beat / 2 * 0.9, _freq(target), 0.3, -0.3, lead, 0.35)
            last = target
            e += length
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "tune.wav")
        mix.wav(wav)
        return encode(wav, os.path.join(tmp, "tune.ogg"), rel_path, 1)
