#!/usr/bin/env python3
"""Writes the game's sounds (WAV) and pictures (PNG) into content/, reproducibly.

Sounds are synthesised here (noise, tones, envelopes); spoken lines come from espeak-ng
(Debian package espeak-ng). Pictures are drawn here from simple shapes. The same run always
writes the same bytes, so the output is checked in and regenerated only when this file changes.

    tools/make_assets.py [--content DIR] [--check]

--check writes nothing and exits 1 when a file it makes differs from the one in content/.
"""
import argparse
import filecmp
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

RATE = 22050


# ---------------------------------------------------------------- sound

def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = bytearray()
        for s in samples:
            frames += struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000))
        w.writeframes(bytes(frames))


def envelope(n, attack, decay_power):
    out = []
    a = max(1, int(attack * RATE))
    for i in range(n):
        if i < a:
            out.append(i / a)
        else:
            out.append((1.0 - (i - a) / max(1, n - a)) ** decay_power)
    return out


def noise_burst(rng, seconds, decay=3.0, lowpass=0.0, gain=1.0):
    n = int(seconds * RATE)
    env = envelope(n, 0.002, decay)
    prev = 0.0
    out = []
    for i in range(n):
        x = rng.uniform(-1, 1)
        prev = prev * lowpass + x * (1 - lowpass)
        out.append(prev * env[i] * gain)
    return out


def tone(freq, seconds, decay=1.0, gain=0.6, slide=0.0, shape="sine"):
    n = int(seconds * RATE)
    env = envelope(n, 0.005, decay)
    out, phase = [], 0.0
    for i in range(n):
        f = freq + slide * i / n
        phase += 2 * math.pi * f / RATE
        v = math.sin(phase) if shape == "sine" else (1.0 if math.sin(phase) >= 0 else -1.0) * 0.5
        out.append(v * env[i] * gain)
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def concat(*tracks):
    out = []
    for t in tracks:
        out += t
    return out


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def music_loop(rng, root, seconds, tempo):
    beat = 60.0 / tempo
    scale = [0, 3, 5, 7, 10, 12]
    out = []
    t = 0.0
    while t < seconds:
        note = root * 2 ** (rng.choice(scale) / 12.0)
        step = beat / 2
        bar = mix(tone(note, step, 1.5, 0.25), tone(note / 2, step, 1.0, 0.2, shape="square"))
        if int(t / step) % 4 == 0:
            bar = mix(bar, noise_burst(rng, 0.08, 6, 0.6, 0.4))
        out += bar
        t += step
    return out[: int(seconds * RATE)]


def speak(path, text, pitch=40):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.NamedTemporaryFile(suffix=".wav", delete=False) as tmp:
        raw = tmp.name
    try:
        subprocess.run(["espeak-ng", "-v", "en-us", "-p", str(pitch), "-s", "150", "-w", raw, text], check=True)
        with wave.open(raw, "rb") as r:
            data = r.readframes(r.getnframes())
            rate = r.getframerate()
        samples = [s[0] / 32768.0 for s in struct.iter_unpack("<h", data)]
        # Resample to the game's rate so every clip has one format.
        ratio = rate / RATE
        out = [samples[min(len(samples) - 1, int(i * ratio))] for i in range(int(len(samples) / ratio))]
        write_wav(path, out)
    finally:
        os.unlink(raw)


def make_sounds(root):
    rng = random.Random(7)
    a = lambda name: os.path.join(root, "audio", name + ".wav")
    write_wav(a("pistol_shot"), mix(noise_burst(rng, 0.25, 4, 0.3), tone(180, 0.1, 2, 0.5)))
    write_wav(a("rifle_shot"), mix(noise_burst(rng, 0.2, 5, 0.2), tone(140, 0.08, 2, 0.5)))
    write_wav(a("shotgun_shot"), mix(noise_burst(rng, 0.45, 3, 0.5, 1.2), tone(90, 0.15, 2, 0.6)))
    write_wav(a("sniper_shot"), mix(noise_burst(rng, 0.6, 2.5, 0.4, 1.1), tone(70, 0.3, 2, 0.6)))
    write_wav(a("gatling_shot"), noise_burst(rng, 0.09, 5, 0.2))
    write_wav(a("launcher_shot"), mix(noise_burst(rng, 0.3, 3, 0.7), tone(60, 0.3, 1, 0.5, 40)))
    write_wav(a("knife_swing"), noise_burst(rng, 0.18, 2, 0.85, 0.6))
    for i in range(3):
        write_wav(a("enemy_shot_%d" % (i + 1)), mix(noise_burst(rng, 0.22, 4, 0.3 + i * 0.1), tone(150 + 30 * i, 0.1)))
    write_wav(a("explosion"), mix(noise_burst(rng, 1.6, 2, 0.9, 1.4), tone(45, 1.2, 1.5, 0.7, -20)))
    write_wav(a("grenade_bounce"), tone(900, 0.06, 3, 0.4))
    write_wav(a("reload"), concat(tone(1200, 0.04, 4, 0.4, shape="square"), silence(0.15),
                                  tone(800, 0.05, 4, 0.4, shape="square")))
    write_wav(a("empty_click"), tone(2000, 0.03, 4, 0.3, shape="square"))
    write_wav(a("coin"), concat(tone(988, 0.08, 1, 0.5), tone(1319, 0.3, 2, 0.5)))
    write_wav(a("buy"), concat(tone(660, 0.08, 1, 0.5), tone(880, 0.08, 1, 0.5), tone(1320, 0.25, 2, 0.5)))
    write_wav(a("click"), tone(1500, 0.04, 3, 0.4))
    write_wav(a("armoury_enter"), concat(tone(300, 0.1, 1, 0.4, shape="square"), tone(450, 0.2, 2, 0.4, shape="square")))
    write_wav(a("headshot"), concat(tone(1760, 0.06, 1, 0.5), tone(2350, 0.2, 2, 0.5)))
    write_wav(a("hit_marker"), tone(2500, 0.03, 3, 0.3))
    for i in range(2):
        write_wav(a("footstep_%d" % (i + 1)), noise_burst(rng, 0.12, 4, 0.9, 0.7))
    for i in range(3):
        write_wav(a("death_cry_%d" % (i + 1)), mix(tone(320 - 40 * i, 0.7, 1.5, 0.5, -160), noise_burst(rng, 0.7, 2, 0.95, 0.2)))
    write_wav(a("player_hurt"), tone(260, 0.3, 2, 0.5, -80))
    write_wav(a("bomb_beep"), tone(1000, 0.12, 2, 0.5, shape="square"))
    write_wav(a("bomb_planted"), concat(tone(700, 0.1, 1, 0.5), tone(1000, 0.25, 2, 0.5)))
    write_wav(a("door_open"), mix(noise_burst(rng, 1.2, 1, 0.97, 0.5), tone(80, 1.2, 1, 0.4, 30)))
    write_wav(a("key_pickup"), concat(tone(1046, 0.08, 1, 0.5), tone(1568, 0.2, 2, 0.5)))
    write_wav(a("mission_complete"), concat(*[tone(f, 0.18, 1, 0.5) for f in (523, 659, 784, 1046)]))
    write_wav(a("mission_failed"), concat(*[tone(f, 0.35, 1, 0.5) for f in (392, 330, 262)]))
    write_wav(a("music_menu"), music_loop(rng, 110, 12.0, 96))
    write_wav(a("music_level_1"), music_loop(rng, 98, 12.0, 120))
    write_wav(a("music_level_2"), music_loop(rng, 82, 12.0, 128))
    write_wav(a("music_level_3"), music_loop(rng, 123, 12.0, 112))
    for i, word in enumerate(["five", "four", "three", "two", "one"]):
        speak(a("countdown_%d" % (5 - i)), word)
    lines = ["Enemy down", "Target eliminated", "Keep moving, soldier", "Nice shot", "Area clear", "Reloading"]
    for i, text in enumerate(lines):
        speak(a("voice_%d" % (i + 1)), text, pitch=30)
    speak(a("voice_headshot"), "Headshot", pitch=25)
    speak(a("voice_mission_complete"), "Mission complete", pitch=30)
    speak(a("voice_mission_failed"), "Mission failed", pitch=30)


# ---------------------------------------------------------------- pictures

def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) tuples."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for p in row:
            raw += bytes(p)
    chunk = lambda tag, data: (struct.pack(">I", len(data)) + tag + data +
                               struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def canvas(w, h, fill=(0, 0, 0, 0)):
    return [[fill for _ in range(w)] for _ in range(h)]


def rect(px, x0, y0, x1, y1, c):
    for y in range(max(0, y0), min(len(px), y1)):
        for x in range(max(0, x0), min(len(px[0]), x1)):
            px[y][x] = c


def disc(px, cx, cy, r, c, inner=0):
    for y in range(len(px)):
        for x in range(len(px[0])):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if inner <= d <= r:
                px[y][x] = c


def icon(root, name, draw, size=128):
    px = canvas(size, size)
    draw(px, size)
    write_png(os.path.join(root, "textures", name + ".png"), size, size, px)


def gun_shape(barrel, body, stock, color):
    def draw(px, s):
        rect(px, int(s * 0.1), int(s * 0.42), int(s * (0.1 + body)), int(s * 0.58), color)
        rect(px, int(s * (0.1 + body)), int(s * 0.45), int(s * min(0.95, 0.1 + body + barrel)), int(s * 0.52), color)
        rect(px, int(s * 0.25), int(s * 0.58), int(s * 0.35), int(s * 0.8), color)
        if stock:
            rect(px, int(s * 0.02), int(s * 0.44), int(s * 0.12), int(s * 0.62), color)
    return draw


def make_pictures(root):
    white, grey, dark = (255, 255, 255, 255), (150, 150, 150, 255), (40, 40, 40, 220)
    red, green, gold, blue = (220, 40, 40, 255), (60, 200, 80, 255), (240, 190, 40, 255), (60, 120, 230, 255)
    write_png(os.path.join(root, "textures", "white.png"), 4, 4, canvas(4, 4, white))
    weapons = {
        "weapon_knife": lambda px, s: (rect(px, int(s * .2), int(s * .46), int(s * .45), int(s * .56), dark),
                                       rect(px, int(s * .45), int(s * .47), int(s * .85), int(s * .53), grey)),
        "weapon_pistol": gun_shape(0.15, 0.3, False, grey),
        "weapon_shotgun": gun_shape(0.45, 0.3, True, (120, 80, 50, 255)),
        "weapon_rifle": gun_shape(0.35, 0.35, True, (90, 110, 80, 255)),
        "weapon_mp5": gun_shape(0.2, 0.35, True, (70, 70, 80, 255)),
        "weapon_ak47": gun_shape(0.3, 0.4, True, (150, 100, 50, 255)),
        "weapon_sniper": gun_shape(0.5, 0.3, True, (60, 80, 60, 255)),
        "weapon_hmg": gun_shape(0.4, 0.45, True, (50, 50, 50, 255)),
        "weapon_gatling": gun_shape(0.35, 0.5, False, (110, 110, 120, 255)),
        "weapon_launcher": gun_shape(0.3, 0.45, True, (80, 100, 60, 255)),
        "weapon_grenade": lambda px, s: (disc(px, s / 2, s * .55, s * .28, (70, 90, 50, 255)),
                                         rect(px, int(s * .44), int(s * .15), int(s * .56), int(s * .3), grey)),
    }
    for name, draw in weapons.items():
        icon(root, name, draw)
    icon(root, "btn_fire", lambda px, s: (disc(px, s / 2, s / 2, s * .48, (200, 40, 40, 200)), disc(px, s / 2, s / 2, s * .2, white)))
    icon(root, "btn_round", lambda px, s: disc(px, s / 2, s / 2, s * .48, (30, 30, 30, 160)))
    icon(root, "btn_panel", lambda px, s: rect(px, 0, 0, s, s, (20, 30, 40, 220)), 32)
    icon(root, "crosshair", lambda px, s: (disc(px, s / 2, s / 2, s * .3, white, s * .26),
                                           rect(px, int(s * .48), 0, int(s * .52), int(s * .3), white),
                                           rect(px, int(s * .48), int(s * .7), int(s * .52), s, white),
                                           rect(px, 0, int(s * .48), int(s * .3), int(s * .52), white),
                                           rect(px, int(s * .7), int(s * .48), s, int(s * .52), white)))
    # The headshot logo is shown 3:1 over the view: the word, white on a red band, not a target
    # picture stretched into an ellipse.
    px = canvas(384, 128)
    rect(px, 0, 24, 384, 104, (170, 20, 24, 220))
    rect(px, 0, 24, 384, 30, red)
    rect(px, 0, 98, 384, 104, red)
    block_text(px, "HEADSHOT", 7, 38, (255, 255, 255, 255), (60, 0, 0, 255))
    write_png(os.path.join(root, "textures", "headshot_logo.png"), 384, 128, px)
    # Mission rewards: an armour helmet (a dome with a brim and a visor slit) and a vest.
    khaki = (110, 120, 80, 255)
    icon(root, "reward_helmet", lambda px, s: (disc(px, s / 2, s * .6, s * .36, khaki),
                                               rect(px, 0, int(s * .6), s, s, (0, 0, 0, 0)),
                                               rect(px, int(s * .08), int(s * .56), int(s * .92), int(s * .66), khaki),
                                               rect(px, int(s * .3), int(s * .44), int(s * .7), int(s * .5), dark)))
    icon(root, "reward_jacket", lambda px, s: (rect(px, int(s * .25), int(s * .2), int(s * .75), int(s * .88), khaki),
                                               rect(px, int(s * .1), int(s * .2), int(s * .25), int(s * .55), khaki),
                                               rect(px, int(s * .75), int(s * .2), int(s * .9), int(s * .55), khaki),
                                               rect(px, int(s * .47), int(s * .2), int(s * .53), int(s * .88), dark),
                                               rect(px, int(s * .3), int(s * .5), int(s * .45), int(s * .62), dark),
                                               rect(px, int(s * .55), int(s * .5), int(s * .7), int(s * .62), dark)))
    icon(root, "autofire_on", lambda px, s: (disc(px, s / 2, s / 2, s * .46, green), rect(px, int(s * .3), int(s * .45), int(s * .7), int(s * .55), white)))
    icon(root, "autofire_off", lambda px, s: (disc(px, s / 2, s / 2, s * .46, grey), rect(px, int(s * .3), int(s * .45), int(s * .7), int(s * .55), dark)))
    icon(root, "lock", lambda px, s: (rect(px, int(s * .25), int(s * .45), int(s * .75), int(s * .85), gold),
                                      disc(px, s / 2, s * .45, s * .2, gold, s * .12)))
    icon(root, "coin", lambda px, s: (disc(px, s / 2, s / 2, s * .45, gold), disc(px, s / 2, s / 2, s * .3, (255, 220, 90, 255))))
    icon(root, "bomb_icon", lambda px, s: (disc(px, s * .45, s * .55, s * .3, dark), rect(px, int(s * .6), int(s * .15), int(s * .66), int(s * .35), gold)))
    icon(root, "bomb_done", lambda px, s: (disc(px, s * .45, s * .55, s * .3, green), rect(px, int(s * .6), int(s * .15), int(s * .66), int(s * .35), gold)))
    icon(root, "key_icon", lambda px, s: (disc(px, s * .3, s / 2, s * .18, gold, s * .09), rect(px, int(s * .45), int(s * .47), int(s * .9), int(s * .53), gold),
                                          rect(px, int(s * .75), int(s * .53), int(s * .8), int(s * .65), gold)))
    icon(root, "arrow", lambda px, s: [rect(px, int(s * .5 - w), int(s * .1 + (s * .45) * w / (s * .35)), int(s * .5 + w), int(s * .55), white)
                                       for w in range(1, int(s * .35))] + [rect(px, int(s * .42), int(s * .55), int(s * .58), int(s * .9), white)])
    icon(root, "health_bar", lambda px, s: rect(px, 0, 0, s, s, red), 16)
    icon(root, "progress_bar", lambda px, s: rect(px, 0, 0, s, s, blue), 16)
    # Blood in the corners, fading out toward the middle: it is stretched over the whole screen,
    # and solid blobs reaching a third of the way in hid the fight after a scratch.
    def blood(px, s):
        for y in range(s):
            for x in range(s):
                a = 0.0
                for cx, cy, r in ((0, 0, s * .34), (s, 0, s * .3), (0, s, s * .26), (s, s, s * .36)):
                    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / r
                    a = max(a, max(0.0, 1.0 - d) ** 1.5)
                px[y][x] = (160, 0, 0, int(120 * a))
    icon(root, "blood_overlay", blood, 128)
    icon(root, "sound_on", lambda px, s: (rect(px, int(s * .2), int(s * .4), int(s * .4), int(s * .6), white),
                                          disc(px, s * .45, s / 2, s * .35, white, s * .28)))
    icon(root, "sound_off", lambda px, s: (rect(px, int(s * .2), int(s * .4), int(s * .4), int(s * .6), grey),
                                           rect(px, int(s * .5), int(s * .48), int(s * .85), int(s * .52), red)))
    icon(root, "check_mark", lambda px, s: [rect(px, int(s * (.2 + i * .01)), int(s * (.5 + i * .01)), int(s * (.26 + i * .01)), int(s * (.56 + i * .01)), green)
                                            for i in range(25)] + [rect(px, int(s * (.45 + i * .01)), int(s * (.75 - i * .012)), int(s * (.51 + i * .01)), int(s * (.81 - i * .012)), green)
                                                                   for i in range(40)])
    flags = {"flag_de": [(20, 20, 20, 255), red, gold], "flag_fr": [blue, white, red], "flag_es": [red, gold, red]}
    for name, stripes in flags.items():
        px = canvas(96, 64)
        for i, c in enumerate(stripes):
            if name == "flag_fr":
                rect(px, i * 32, 0, (i + 1) * 32, 64, c)
            else:
                rect(px, 0, i * 21, 96, (i + 1) * 22, c)
        write_png(os.path.join(root, "textures", name + ".png"), 96, 64, px)
    # English: a red cross on white (three stripes of these colours read as the Dutch flag).
    px = canvas(96, 64, white)
    rect(px, 40, 0, 56, 64, (200, 16, 46, 255))
    rect(px, 0, 24, 96, 40, (200, 16, 46, 255))
    write_png(os.path.join(root, "textures", "flag_en.png"), 96, 64, px)
    envs = {"env_scifi1": (40, 70, 110), "env_scifi2": (110, 60, 40), "env_scifi3": (40, 100, 60)}
    for name, (r, g, b) in envs.items():
        px = canvas(160, 90)
        for y in range(90):
            for x in range(160):
                k = y / 90
                px[y][x] = (int(r * (1 - k) + 20 * k), int(g * (1 - k) + 20 * k), int(b * (1 - k) + 20 * k), 255)
        rect(px, 20, 50, 60, 90, (30, 30, 30, 255))
        rect(px, 90, 35, 140, 90, (25, 25, 25, 255))
        write_png(os.path.join(root, "textures", name + ".png"), 160, 90, px)
    logo(root, gold, red)


# The game's name in block letters, 5 x 7 cells each: only the letters it needs.
GLYPHS = {
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "C": [".####", "#....", "#....", "#....", "#....", "#....", ".####"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


def block_text(px, text, cell, y0, colour, shadow, top=None):
    """`text` in GLYPHS centred across `px`, each cell `cell` pixels, over a drop shadow; the top
    three rows in `top` when given. Returns the left edge."""
    w = len(px[0])
    x0 = (w - (len(text) * 6 - 1) * cell) // 2
    for pass_, d in enumerate((cell // 2, 0)):
        for i, ch in enumerate(text):
            for row, bits in enumerate(GLYPHS[ch]):
                for col, bit in enumerate(bits):
                    if bit != "#":
                        continue
                    x, y = x0 + (i * 6 + col) * cell + d, y0 + row * cell + d
                    c = shadow if pass_ == 0 else (top if top and row < 3 else colour)
                    rect(px, x, y, x + cell, y + cell, c)
    return x0


def logo(root, gold, red):
    """The menu's title banner (5:1, drawn over the attract stage, so the ground is clear): the
    name in gold block letters with a drop shadow over a red bar."""
    text, cell, w, h = "SECTOR STRIKE", 8, 640, 128
    px = canvas(w, h)
    x0 = (w - (len(text) * 6 - 1) * cell) // 2
    y0 = 14
    shadow, light = (12, 14, 18, 230), (255, 225, 120, 255)
    rect(px, x0 - 4, y0 + 7 * cell + 14, w - x0 + 4, y0 + 7 * cell + 24, shadow)
    rect(px, x0 - 8, y0 + 7 * cell + 10, w - x0, y0 + 7 * cell + 20, red)
    block_text(px, text, cell, y0, gold, shadow, light)
    write_png(os.path.join(root, "textures", "logo.png"), w, h, px)


# ---------------------------------------------------------------- surface textures
# Tileable pictures for the levels' surfaces, mostly light and grey so the materials' colours
# tint them; the shader repeats them by world position (the material's "_TileSize" in metres).

SURFACE = 256


class TileNoise:
    """Value noise on a lattice that wraps at `period` cells, so the picture tiles."""

    def __init__(self, seed, period):
        rng = random.Random(seed)
        self.period = period
        self.values = [rng.random() for _ in range(period * period)]

    def at(self, x, y):
        p = self.period
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        v = lambda i, j: self.values[(j % p) * p + (i % p)]
        a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * fx
        b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * fx
        return a + (b - a) * fy


def fractal(seed, base, octaves):
    """Noise from 0 to 1 at (u, v) in 0..1, `base` cells across at the coarsest octave."""
    layers = [TileNoise(seed + i, base << i) for i in range(octaves)]

    def f(u, v):
        total, weight, w = 0.0, 0.0, 1.0
        for i, n in enumerate(layers):
            cells = base << i
            total += n.at(u * cells, v * cells) * w
            weight += w
            w *= 0.5
        return total / weight
    return f


def clamp8(x):
    return max(0, min(255, int(round(x * 255))))


def surface(root, name, shade):
    """shade(u, v) -> (r, g, b) in 0..1 for every texel."""
    px = []
    for y in range(SURFACE):
        v = (y + 0.5) / SURFACE
        row = []
        for x in range(SURFACE):
            r, g, b = shade((x + 0.5) / SURFACE, v)
            row.append((clamp8(r), clamp8(g), clamp8(b), 255))
        px.append(row)
    write_png(os.path.join(root, "textures", "surfaces", name + ".png"), SURFACE, SURFACE, px)


def make_surfaces(root):
    # Metal panels: four plates a tile with bevelled seams, rivets and brushed grain.
    grain = fractal(11, 4, 4)
    streak = TileNoise(12, 64)

    def metal(u, v):
        pu, pv = (u * 2) % 1, (v * 2) % 1
        edge = min(pu, 1 - pu, pv, 1 - pv)
        k = 0.78 + 0.1 * (grain(u, v) - 0.5) + 0.05 * (streak.at(u * 64, v * 4) - 0.5)
        if edge < 0.012:
            k = 0.3
        elif edge < 0.03:
            k *= 1.12 if (pu < 0.5) == (pv < 0.5) else 0.85
        for cu in (0.06, 0.94):
            for cv in (0.06, 0.94):
                d = math.hypot(pu - cu, pv - cv)
                if d < 0.022:
                    k = 0.95 - d * 10
        return k, k, k * 1.02

    surface(root, "metal_panel", metal)

    # Concrete: blotches, fine speckle, a few pits and the shuttering's joints.
    blotch = fractal(21, 3, 5)
    speck = TileNoise(22, 128)

    def concrete(u, v):
        k = 0.72 + 0.22 * (blotch(u, v) - 0.5) + 0.08 * (speck.at(u * 128, v * 128) - 0.5)
        if speck.at(u * 97, v * 97) > 0.93:
            k -= 0.18
        if min(v % 0.5, 0.5 - v % 0.5) < 0.006:
            k -= 0.2
        return k, k * 0.99, k * 0.96

    surface(root, "concrete", concrete)

    # Crate: planks inside a frame with a diagonal brace, wood grain across the planks.
    wood = fractal(31, 2, 4)

    def crate(u, v):
        ring = 0.5 + 0.5 * math.sin((v * 36 + 5 * wood(u * 0.3, v)) * math.pi)
        k = 0.62 + 0.16 * ring + 0.12 * (wood(u, v) - 0.5)
        frame = min(u, 1 - u, v, 1 - v) < 0.09
        brace = abs(u - v) < 0.07 or abs(u + v - 1) < 0.07
        seam = not frame and min(v % 0.2, 0.2 - v % 0.2) < 0.006
        if frame or brace:
            k = 0.7 + 0.1 * ring + 0.08 * (wood(v, u) - 0.5)
            if min(u, 1 - u, v, 1 - v) < 0.012 or (not frame and abs(abs(u - v) - 0.07) < 0.008):
                k *= 0.55
        elif seam:
            k *= 0.5
        return k * 1.12, k * 0.95, k * 0.72

    surface(root, "crate", crate)

    # Grass: clumps of light and dark blades over soil.
    clump = fractal(41, 4, 4)
    blade = TileNoise(42, 128)

    def grass(u, v):
        c = clump(u, v)
        b = blade.at(u * 128, v * 40)
        k = 0.55 + 0.35 * c + 0.25 * (b - 0.5)
        if c < 0.25:
            return k * 0.7, k * 0.64, k * 0.5  # bare earth
        return k * 0.72, k * 0.9, k * 0.55

    surface(root, "grass", grass)

    # Bark: deep vertical furrows that wander.
    ridge = fractal(51, 3, 4)
    fibre = TileNoise(52, 64)

    def bark(u, v):
        w = u * 8 + 0.8 * (ridge(u, v) - 0.5)
        f = abs(math.sin(w * math.pi))
        k = 0.35 + 0.5 * f ** 0.6 + 0.12 * (fibre.at(u * 64, v * 16) - 0.5)
        return k * 0.95, k * 0.8, k * 0.65

    surface(root, "bark", bark)

    # Sky: a picture around the horizon (u all round, v from the zenith at the top to below the
    # horizon at the bottom) with soft clouds; the renderer tints it by the scene's sky colour.
    cloud = fractal(61, 4, 5)

    def sky(u, v):
        elevation = 1 - 2 * v  # 1 at the zenith, 0 at the horizon, -1 straight down
        haze = 1 - min(1.0, abs(elevation)) ** 0.5
        k = 0.7 + 0.3 * haze
        if elevation > 0:
            c = max(0.0, cloud(u, v * 0.6) - 0.5) * 2.4 * min(1.0, elevation * 4)
            k = k * (1 - c) + 1.25 * c
        return k, k, k

    surface(root, "sky", sky)


def generate(root):
    make_sounds(root)
    make_pictures(root)
    make_surfaces(root)


def check(content):
    """Names every file this script makes that differs from (or is missing in) `content`."""
    stale = []
    with tempfile.TemporaryDirectory() as tmp:
        generate(tmp)
        for dirpath, _, names in os.walk(tmp):
            for n in sorted(names):
                made = os.path.join(dirpath, n)
                rel = os.path.relpath(made, tmp)
                have = os.path.join(content, rel)
                if not os.path.exists(have) or not filecmp.cmp(made, have, shallow=False):
                    stale.append(rel.replace(os.sep, "/"))
    return sorted(stale)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--content", default=os.path.join(here, "..", "content"))
    parser.add_argument("--check", action="store_true", help="report files that differ; write nothing")
    args = parser.parse_args()
    if args.check:
        stale = check(args.content)
        for rel in stale:
            print("out of date: " + rel)
        return 1 if stale else 0
    generate(args.content)
    return 0


if __name__ == "__main__":
    sys.exit(main())
