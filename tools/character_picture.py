#!/usr/bin/env python3
"""Takes docs/characters.png: the characters of the game side by side, each on its model and in one
of its controllers' clips, with a name tag over the squad mate; with --dissolve P, a close picture
of the robot dissolving (its material's "_Progress" at P, 1 whole and 0 gone), docs/robot_dissolving.png.

    tools/character_picture.py [--game build/release/sector-strike] [--out docs/characters.png]
                               [--frames N] [--dissolve P]

It copies content/ into a temporary folder, adds a scene with the line-up as the build's first
scene and takes a screenshot in a window (under xvfb-run when there is no display).
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def state_controller(model, clip, speed=1.0):
    return {"parameters": [], "layers": [{"name": "Base Layer", "defaultState": "S", "transitions": [],
                                          "states": [{"name": "S", "clip": "models/%s.glb#%s" % (model, clip),
                                                      "loop": True, "speed": speed}]}]}


def character(name, x, model, clip, material, rifle=True, yaw=0, extra=(), children=(), scale=None):
    parts = [{"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "mesh": "models/%s.glb#Body" % model,
                                              "materials": ["materials/%s.json" % material]}]}]
    if rifle:
        parts.append({"name": "Rifle", "components": [
            {"type": "SkinnedMeshRenderer", "mesh": "models/%s.glb#Rifle" % model,
             "materials": ["materials/%s.json" % ("characters/friend" if model == "friend" else "enemies/gun")]}]})
    o = {"name": name, "transform": {"position": [x, 0, 0], "rotation": [0, yaw, 0]},
         "components": [{"type": "Animator", "controller": "controllers/pic_%s.json" % name}] + list(extra),
         "children": parts + list(children)}
    if scale:
        o["transform"]["scale"] = [scale] * 3
    return o


def scene(close_on_robot=False):
    camera = {"position": [-2.6, 1.8, 4.6], "rotation": [4, 180, 0]} if close_on_robot else \
        {"position": [0.6, 1.9, 8.8], "rotation": [6, 180, 0]}
    return {"objects": [
        {"name": "Camera", "tag": "MainCamera", "transform": camera,
         "components": [{"type": "Camera", "fieldOfView": 45, "backgroundColor": [0.08, 0.1, 0.14, 1]}]},
        {"name": "Sun", "transform": {"rotation": [40, 150, 0]},
         "components": [{"type": "Light", "lightType": "directional", "color": [1, 0.96, 0.9, 1], "intensity": 1.2}]},
        {"name": "Fill", "transform": {"rotation": [20, -60, 0]},
         "components": [{"type": "Light", "lightType": "directional", "color": [0.5, 0.6, 0.8, 1], "intensity": 0.4}]},
        {"name": "RenderSettings", "components": [{"type": "RenderSettings", "skyColor": [0.08, 0.1, 0.14, 1],
                                                   "ambientLight": [0.42, 0.44, 0.5, 1]}]},
        {"name": "Ground", "transform": {"position": [0, -0.05, 0], "scale": [30, 0.1, 12]},
         "components": [{"type": "MeshFilter", "mesh": "cube"},
                        {"type": "MeshRenderer", "materials": ["materials/menu/stage.json"]}]},
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080],
                                           "screenMatchMode": "expand"}], "children": [
            {"name": "Jack", "active": False, "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0],
                 "sizeDelta": [220, 46]}, {"type": "Image", "sprite": "textures/btn_panel.png",
                                           "color": [0, 0, 0, 0.45], "raycastTarget": False}],
             "children": [{"name": "Text", "components": [
                 {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                 {"type": "Text", "text": "JACK", "fontSize": 30, "color": [0.55, 0.8, 1, 1],
                  "alignment": "middleCenter", "raycastTarget": False}]}]}]},
        character("Goon", 4.4, "soldier", "Run", "enemies/goon_olive"),
        character("Guard", 2.6, "soldier", "Shoot", "enemies/goon_camo"),
        character("Boss", 0.2, "boss", "Walk", "characters/boss"),
        character("Robot", -2.6, "robot", "Hover", "enemies/robot_dissolve", rifle=False, children=[
            {"name": "Gun", "transform": {"position": [0.8, 1.6, 0.4]}, "components": [
                {"type": "MeshFilter", "mesh": "models/robot.glb#Gun"},
                {"type": "MeshRenderer", "materials": ["materials/enemies/gun.json"]}]},
            {"name": "Armature", "children": [{"name": "Hips", "transform": {"position": [0, 1.425, 0]}, "children": [
                {"name": "Spine", "transform": {"position": [0, 0.15, 0]}, "children": [
                    {"name": "Chest", "transform": {"position": [0, 0.375, 0]}, "children": [
                        {"name": "Head", "transform": {"position": [0, 0.375, 0]}, "children": [
                            {"name": "Shell", "components": [
                                {"type": "MeshFilter", "mesh": "models/robot.glb#Head"},
                                {"type": "MeshRenderer", "materials": ["materials/enemies/robot_dissolve.json"]}]}]}]}]}]}]}]),
        character("Jack", -4.9, "friend", "Idle", "characters/friend", yaw=-20,
                  extra=[{"type": "NameTag", "label": "/Canvas/Jack", "height": 2.15, "maxDistance": 30}]),
    ]}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", default=os.path.join(HERE, "build", "release", "sector-strike"))
    ap.add_argument("--out", help="the picture (default docs/characters.png, or docs/robot_dissolving.png)")
    ap.add_argument("--frames", type=int, default=23, help="frames played before the picture")
    ap.add_argument("--dissolve", type=float, help="the robot's dissolve progress, 0 to 1")
    args = ap.parse_args()
    if args.dissolve is not None and not 0 <= args.dissolve <= 1:
        ap.error("--dissolve: expected a number from 0 to 1")
    if not args.out:
        name = "characters.png" if args.dissolve is None else "robot_dissolving.png"
        args.out = os.path.join(HERE, "docs", name)
    with tempfile.TemporaryDirectory() as tmp:
        content = os.path.join(tmp, "content")
        shutil.copytree(os.path.join(HERE, "content"), content)
        controllers = {"Goon": ("soldier", "Run"), "Guard": ("soldier", "Shoot"), "Boss": ("boss", "Walk"),
                       "Robot": ("robot", "Hover"), "Jack": ("friend", "Idle")}
        for name, (model, clip) in controllers.items():
            with open(os.path.join(content, "controllers", "pic_%s.json" % name), "w") as f:
                json.dump(state_controller(model, clip), f)
        if args.dissolve is not None:
            path = os.path.join(content, "materials", "enemies", "robot_dissolve.json")
            with open(path) as f:
                material = json.load(f)
            material["floats"]["_Progress"] = args.dissolve
            with open(path, "w") as f:
                json.dump(material, f)
        with open(os.path.join(content, "scenes", "Lineup.json"), "w") as f:
            json.dump(scene(close_on_robot=args.dissolve is not None), f, indent=1)
        with open(os.path.join(content, "build.json"), "w") as f:
            json.dump({"scenes": ["Lineup"]}, f)
        cmd = [args.game, "--content", content, "--profile", os.path.join(tmp, "p.db"), "--log",
               os.path.join(tmp, "log"), "--window", "1280x720", "--dt", "0.0166667", "--frames",
               str(args.frames), "--screenshot", args.out]
        if not os.environ.get("DISPLAY"):
            cmd = ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24"] + cmd
        code = subprocess.call(cmd)
        with open(os.path.join(tmp, "log")) as f:
            problems = [line for line in f if "[error]" in line or "[warning]" in line]
        sys.stdout.write("".join(problems))
        return code


if __name__ == "__main__":
    sys.exit(main())
