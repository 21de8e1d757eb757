"""The content generator: writes the game's scenes, prefabs, controllers and materials into
content/, reproducibly. Run it as tools/gen_content.py.

    writer       the JSON layout and the set of files a run writes (--check compares, writes nothing)
    objects      scene objects, components, bindings, asset paths, meshes and solids
    ui           canvas building blocks (rect transforms, images, texts, buttons, panels)
    tables       weapons, armoury, rewards and the three environments
    materials    every material file
    controllers  animator controllers and clips
    prefabs      the player and its weapons, enemies, effects
    layouts      the arenas and their named spots
    levels       the level table, each level's objects, the environment scenes
    hud          the level scenes' main canvas (heads-up display, pause and end-of-mission panels)
    boot         the consent and splash scenes
    menu         the main menu scene
    build        the build list and one run over all of the above
"""
