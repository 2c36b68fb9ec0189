#!/usr/bin/env python3
"""Writes the play scene's sound clips (content/audio/gameplay/*.wav).

Everything is synthesised here, deterministically, with the standard library only
(mono, 16-bit, 22.05 kHz): three music tracks of about fifty seconds that loop
seamlessly, the truck's engine and tyre-skid loops, the knocks of the truck and of
its cargo, the loading-zone cue, the mission-end message, the level-start cue and
the fail sting. tools/gen_flow_assets.py uses the same instruments for the menu.

    tools/audiogen.py [--out DIR]   (default: content/audio/gameplay)
"""
import argparse
import math
import os
import random
import struct
import wave
from operator import add

RATE = 22050
TAU = 2 * math.pi


# --- building blocks -------------------------------------------------------------------

def freq(note):
    """Semitones from A4 to hertz."""
    return 440.0 * 2.0 ** (note / 12.0)


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(out, sound, at, gain=1.0, wrap=True):
    """Adds `sound` into `out` from sample `at`; what runs past the end wraps round to
    the start (a loop's tails ring on into its beginning) unless `wrap` is false."""
    n = len(out)
    at %= n
    if gain != 1.0:
        sound = [s * gain for s in sound]
    while sound:
        take = min(len(sound), n - at)
        out[at:at + take] = map(add, out[at:at + take], sound[:take])
        sound = sound[take:] if wrap else []
        at = 0


def envelope(count, attack, release, hold=None):
    """Linear attack, then an exponential decay over `release` seconds (or a hold of
    `hold` seconds at full level before a linear release)."""
    a = max(1, int(attack * RATE))
    env = []
    if hold is None:
        k = 1.0 / max(release * RATE, 1.0)
        for i in range(count):
            env.append(min(1.0, i / a) * math.exp(-(i - a) * k) if i >= a else i / a)
        return env
    h = int(hold * RATE)
    r = max(1, count - a - h)
    for i in range(count):
        if i < a:
            env.append(i / a)
        elif i < a + h:
            env.append(1.0)
        else:
            env.append(max(0.0, 1.0 - (i - a - h) / r))
    return env


def partials(count, hz, amps, phase_rand=None):
    """A sum of harmonics of `hz` (amps[0] the fundamental)."""
    out = [0.0] * count
    for k, amp in enumerate(amps, start=1):
        if amp == 0 or hz * k >= RATE / 2:
            continue
        w = TAU * hz * k / RATE
        ph = phase_rand.random() * TAU if phase_rand else 0.0
        out = list(map(add, out, [amp * math.sin(w * i + ph) for i in range(count)]))
    return out


def tones(count, pairs):
    """Inharmonic partials: (hertz, amplitude, decay seconds) each."""
    out = [0.0] * count
    for hz, amp, decay in pairs:
        w = TAU * hz / RATE
        k = 1.0 / (decay * RATE)
        out = list(map(add, out, [amp * math.sin(w * i) * math.exp(-i * k) for i in range(count)]))
    return out


def noise(count, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(count)]


def lowpass(x, cutoff, circular=False):
    """One-pole low-pass; run twice round a loop so that its start matches its end."""
    a = 1.0 - math.exp(-TAU * cutoff / RATE)
    y = 0.0
    if circular:
        for s in x:
            y += a * (s - y)
    out = []
    for s in x:
        y += a * (s - y)
        out.append(y)
    return out


def highpass(x, cutoff, circular=False):
    return list(map(lambda s, l: s - l, x, lowpass(x, cutoff, circular)))


def bandpass(x, centre, q, circular=False):
    """A two-pole resonator (state-variable filter) at `centre` hertz."""
    f = 2 * math.sin(math.pi * centre / RATE)
    damp = 1.0 / q
    low = band = 0.0

    def run(samples, keep):
        nonlocal low, band
        out = []
        for s in samples:
            low += f * band
            high = s - low - damp * band
            band += f * high
            if keep:
                out.append(band)
        return out

    if circular:
        run(x, False)
    return run(x, True)


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def normalise(x, peak):
    top = max(1e-9, max(abs(s) for s in x))
    return [s * peak / top for s in x]


def write(path, samples):
    data = struct.pack("<%dh" % len(samples),
                       *(int(round(max(-1.0, min(1.0, s)) * 32767)) for s in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


# --- instruments --------------------------------------------------------------------------

class Instruments:
    """Notes rendered once per (instrument, note, length) and reused."""

    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.cache = {}

    def note(self, kind, note, seconds):
        key = (kind, note, round(seconds, 4))
        if key not in self.cache:
            self.cache[key] = getattr(self, "_" + kind)(note, seconds)
        return self.cache[key]

    def _bass(self, note, seconds):
        n = int(seconds * RATE)
        body = partials(n, freq(note), [1.0, 0.5, 0.25, 0.12])
        return mul(body, envelope(n, 0.005, seconds * 0.5))

    def _pad(self, note, seconds):
        n = int(seconds * RATE)
        hz = freq(note)
        # Two slightly detuned voices of soft harmonics.
        a = partials(n, hz * 0.997, [1.0, 0.35, 0.2, 0.1, 0.05], self.rng)
        b = partials(n, hz * 1.003, [1.0, 0.35, 0.2, 0.1, 0.05], self.rng)
        return mul(list(map(add, a, b)), envelope(n, min(0.4, seconds / 3), 0, hold=seconds * 0.5))

    def _pluck(self, note, seconds):
        n = int(seconds * RATE)
        body = partials(n, freq(note), [1.0, 0.6, 0.3, 0.2, 0.1, 0.05])
        return mul(body, envelope(n, 0.003, min(0.35, seconds)))

    def _lead(self, note, seconds):
        n = int(seconds * RATE)
        hz = freq(note)
        vib = [1 + 0.004 * math.sin(TAU * 5.5 * i / RATE) for i in range(n)]
        phase, out = 0.0, []
        for v in vib:
            phase += TAU * hz * v / RATE
            out.append(math.sin(phase) + 0.3 * math.sin(2 * phase) + 0.12 * math.sin(3 * phase))
        return mul(out, envelope(n, 0.02, 0, hold=seconds * 0.7))

    def _kick(self, _note, seconds):
        n = int(min(seconds, 0.35) * RATE)
        phase, out = 0.0, []
        for i in range(n):
            t = i / RATE
            phase += TAU * (45 + 90 * math.exp(-t * 30)) / RATE
            out.append(math.sin(phase) * math.exp(-t * 9))
        return out

    def _snare(self, _note, seconds):
        n = int(min(seconds, 0.25) * RATE)
        rng = random.Random(7)
        body = highpass(noise(n, rng), 1200)
        tone = partials(n, 190, [0.6])
        return mul(list(map(add, body, tone)), envelope(n, 0.001, 0.06))

    def _hat(self, _note, seconds):
        n = int(min(seconds, 0.08) * RATE)
        rng = random.Random(11)
        return mul(highpass(noise(n, rng), 6000), envelope(n, 0.001, 0.02))


# --- music --------------------------------------------------------------------------------

# A track: tempo (beats per minute), key (semitones from A4 of the tonic), the chord
# progression as scale degrees (one chord per bar, repeated through every section),
# the sections (which instruments play, bars each), a seed for its melody, and levels.
MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]

TRACKS = {
    "music_road.wav": {"bpm": 112, "key": -9, "scale": MAJOR, "chords": [0, 4, 5, 3],
                       "sections": [("pad bass hat", 4), ("pad bass drums pluck", 8),
                                    ("pad bass drums pluck lead", 8), ("pad bass pluck", 4)],
                       "seed": 1},
    "music_hills.wav": {"bpm": 96, "key": -7, "scale": MAJOR, "chords": [0, 3, 5, 4],
                        "sections": [("pad pluck", 4), ("pad bass drums pluck", 8),
                                     ("pad bass drums lead", 4), ("pad bass pluck lead", 4)],
                        "seed": 2},
    "music_night.wav": {"bpm": 84, "key": -12, "scale": MINOR, "chords": [0, 5, 2, 6],
                        "sections": [("pad", 2), ("pad bass pluck", 6), ("pad bass drums lead", 6),
                                     ("pad bass pluck", 4)],
                        "seed": 3},
}
MENU_TRACK = {"bpm": 100, "key": -10, "scale": MAJOR, "chords": [0, 5, 3, 4],
              "sections": [("pad pluck", 4), ("pad bass drums pluck", 8),
                           ("pad bass drums pluck lead", 8)],
              "seed": 4}


def chord_notes(spec, degree, octave=0):
    scale = spec["scale"]
    notes = []
    for step in (0, 2, 4):
        d = degree + step
        notes.append(spec["key"] + scale[d % 7] + 12 * (d // 7) + 12 * octave)
    return notes


def render_track(spec):
    """A loop of whole bars: the last bar's tails ring into the first."""
    beat = 60.0 / spec["bpm"]
    bar = 4 * beat
    bars = sum(n for _, n in spec["sections"])
    out = [0.0] * int(round(bars * bar * RATE))
    inst = Instruments(spec["seed"])
    rng = random.Random(spec["seed"] * 101)
    at = lambda seconds: int(round(seconds * RATE))
    melody_pos = 0
    b = 0
    for parts, count in spec["sections"]:
        parts = parts.split()
        for _ in range(count):
            start = b * bar
            degree = spec["chords"][b % len(spec["chords"])]
            chord = chord_notes(spec, degree)
            if "pad" in parts:
                for note in chord:
                    mix_into(out, inst.note("pad", note, bar * 1.1), at(start), 0.09)
            if "bass" in parts:
                root = chord[0] - 24
                for k, (off, length) in enumerate(((0, 1.5), (1.5, 0.5), (2, 1.5), (3.5, 0.5))):
                    note = root + (7 if k == 3 else 0)
                    mix_into(out, inst.note("bass", note, length * beat), at(start + off * beat), 0.32)
            if "drums" in parts:
                for k in range(4):
                    if k in (0, 2):
                        mix_into(out, inst.note("kick", 0, beat), at(start + k * beat), 0.5)
                    else:
                        mix_into(out, inst.note("snare", 0, beat), at(start + k * beat), 0.22)
            if "drums" in parts or "hat" in parts:
                for k in range(8):
                    mix_into(out, inst.note("hat", 0, beat / 2), at(start + k * beat / 2),
                             0.08 if k % 2 else 0.12)
            if "pluck" in parts:
                pattern = [0, 1, 2, 1, 0, 2, 1, 2]
                for k, i in enumerate(pattern):
                    note = chord[i] + (12 if k >= 4 else 0)
                    mix_into(out, inst.note("pluck", note, beat / 2), at(start + k * beat / 2), 0.12)
            if "lead" in parts:
                # A walk over the scale that leans on the chord's notes on strong beats.
                t = 0.0
                while t < 4:
                    length = rng.choice((0.5, 1.0, 1.0, 1.5)) if t < 3 else 4 - t
                    if t in (0.0, 2.0):
                        melody_pos = rng.choice((0, 2, 4)) + degree
                    else:
                        melody_pos += rng.choice((-2, -1, 1, 1, 2))
                    melody_pos = max(degree - 2, min(degree + 9, melody_pos))
                    scale = spec["scale"]
                    note = spec["key"] + 12 + scale[melody_pos % 7] + 12 * (melody_pos // 7)
                    if rng.random() > 0.15:
                        mix_into(out, inst.note("lead", note, length * beat), at(start + t * beat), 0.16)
                    t += length
            b += 1
    return normalise(out, 0.45)


# --- the truck's sounds -------------------------------------------------------------------

ENGINE_CYCLE = 368   # samples per firing cycle at pitch 1: about 60 Hz (1,200 rpm, six cylinders)
ENGINE_CYCLES = 120  # a two-second loop of whole cycles


def engine_loop():
    """A diesel's steady running at pitch 1: firing thumps with a little variation from
    cycle to cycle, their rumble and a clatter of valves above it. Whole cycles and
    filters run round the loop, so it repeats without a seam."""
    rng = random.Random(5)
    n = ENGINE_CYCLE * ENGINE_CYCLES
    hz = RATE / ENGINE_CYCLE
    out = [0.0] * n
    thump = mul(tones(ENGINE_CYCLE * 2, [(hz * 1, 1.0, 0.012), (hz * 2, 0.6, 0.009),
                                         (hz * 3.1, 0.35, 0.006), (hz * 5.3, 0.2, 0.004)]),
                envelope(ENGINE_CYCLE * 2, 0.0015, 0.02))
    for c in range(ENGINE_CYCLES):
        mix_into(out, thump, c * ENGINE_CYCLE + rng.randint(-6, 6), 0.8 + 0.3 * rng.random())
    rumble = partials(n, hz / 2, [0.25, 0.4, 0.3, 0.15, 0.1, 0.06])
    clatter = bandpass(noise(n, rng), 2400, 3, circular=True)
    gate = [max(0.0, math.sin(TAU * hz * 3 * i / RATE)) ** 4 for i in range(n)]
    body = map(add, out, rumble)
    mixed = list(map(lambda s, c, g: s + 0.25 * c * g, body, clatter, gate))
    return normalise(lowpass(mixed, 3500, circular=True), 0.8)


def skid_loop():
    """Tyres sliding on tarmac: a band of noise that wanders round a kilohertz with a
    thin squeal in it; 1.5 s, filtered round the loop."""
    rng = random.Random(6)
    n = int(1.5 * RATE)
    hiss = bandpass(noise(n, rng), 1100, 2.5, circular=True)
    # Whole periods of the squeal and of its wobble fit the loop: no click at the seam.
    wobble = [1 + 0.03 * math.sin(TAU * i / n * 6) for i in range(n)]
    phase, squeal = 0.0, []
    for w in wobble:
        phase += TAU * 950 * w / RATE
        squeal.append(math.sin(phase) + 0.4 * math.sin(2 * phase))
    rough = [0.7 + 0.3 * math.sin(TAU * i / n * 15) for i in range(n)]
    mixed = list(map(lambda h, s, r: (h * 1.2 + s * 0.35) * r, hiss, squeal, rough))
    return normalise(mixed, 0.7)


def knock(seconds, pairs, noise_gain, noise_centre, seed, thud=None):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    body = tones(n, pairs)
    crack = mul(bandpass(noise(n, rng), noise_centre, 1.5), envelope(n, 0.0005, 0.015))
    mixed = list(map(lambda b, c: b + noise_gain * c, body, crack))
    if thud:
        mixed = list(map(add, mixed, tones(n, [(thud, 1.2, 0.05)])))
    return normalise(mul(mixed, envelope(n, 0.0008, seconds)), 0.9)


def truck_knock():
    """Steel against something solid: a low thud and the ring of a panel."""
    return knock(0.7, [(312, 0.5, 0.12), (517, 0.4, 0.09), (843, 0.3, 0.07), (1230, 0.2, 0.05),
                       (1811, 0.1, 0.03)], 1.5, 900, 21, thud=68)


def crate_knock():
    """A wooden crate set down hard: short and dry."""
    return knock(0.3, [(210, 0.8, 0.03), (466, 0.5, 0.02), (790, 0.3, 0.012)], 2.0, 700, 22)


def barrel_knock():
    """A steel drum: hollow, ringing a little longer."""
    return knock(0.6, [(118, 1.0, 0.15), (187, 0.6, 0.11), (263, 0.4, 0.08), (410, 0.2, 0.05)],
                 1.0, 500, 23)


def bell(notes, step, seconds, level):
    """Notes one after another (step seconds apart) as soft bells."""
    out = silence(seconds)
    for k, note in enumerate(notes):
        hz = freq(note)
        n = int((seconds - k * step) * RATE)
        mix_into(out, tones(n, [(hz, 1.0, 0.5), (hz * 2, 0.4, 0.25), (hz * 3, 0.15, 0.12),
                                (hz * 4.2, 0.08, 0.06)]), int(k * step * RATE), wrap=False)
    faded = mul(out, envelope(len(out), 0.002, 0, hold=seconds * 0.8))
    return normalise(faded, level)


def phrase(tempo, notes, level):
    """A short tune for a cue: (note, beats) pairs, None a rest."""
    inst = Instruments(0)
    beat = 1.0 / tempo
    total = sum(b for _, b in notes) * beat + 0.3
    out = silence(total)
    t = 0.0
    for note, beats in notes:
        if note is not None:
            mix_into(out, inst.note("pluck", note, beats * beat + 0.2), int(t * RATE), wrap=False)
        t += beats * beat
    return normalise(out, level)


CLIPS = {
    "engine_loop.wav": engine_loop,
    "skid_loop.wav": skid_loop,
    "impact_truck.wav": truck_knock,
    "impact_crate.wav": crate_knock,
    "impact_barrel.wav": barrel_knock,
    "load_cue.wav": lambda: bell([7, 12, 16], 0.12, 1.1, 0.7),
    "mission_end.wav": lambda: phrase(6.0, [(0, 1), (4, 1), (7, 1), (12, 3)], 0.8),
    "level_start.wav": lambda: phrase(5.0, [(7, 1), (12, 2)], 0.8),
    "fail.wav": lambda: phrase(4.0, [(5, 1), (1, 1), (-4, 3)], 0.8),
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "content", "audio", "gameplay"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, spec in TRACKS.items():
        write(os.path.join(args.out, name), render_track(spec))
    for name, make in CLIPS.items():
        write(os.path.join(args.out, name), make())


if __name__ == "__main__":
    main()
