#!/usr/bin/env python3
"""Writes the game's scenes, prefabs, controllers and materials into content/, reproducibly.

Everything here is data: a level table, a few layouts per environment and templates for the
shared objects (player, heads-up display, menu panels, enemies, objectives, effects). The same run
always writes the same bytes, so the output is checked in and regenerated when the generator
changes. The generator is the package tools/gen_content/ (its __init__ lists the modules); this
file runs it. Sounds and pictures come from tools/make_assets.py.

    tools/gen_content.py [--content DIR] [--check]

--check writes nothing and exits 1 when a generated file differs from what is on disk.
"""
import sys

from gen_content.build import main

if __name__ == "__main__":
    sys.exit(main())
