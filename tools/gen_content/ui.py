"""Canvas building blocks: rect transforms, images, texts, buttons and panels."""
from .objects import C, O, tex


WHITE = "#ffffff"
# Buttons that call for action (play, agree, buy, detonate) are plain accent colour under a white
# caption; the fire button's picture has a white centre that would hide it.
ACCENT = [0.78, 0.18, 0.14, 1]


ANCHORS = {
    "tl": ((0, 1), (0, 1)), "tc": ((0.5, 1), (0.5, 1)), "tr": ((1, 1), (1, 1)),
    "ml": ((0, 0.5), (0, 0.5)), "mc": ((0.5, 0.5), (0.5, 0.5)), "mr": ((1, 0.5), (1, 0.5)),
    "bl": ((0, 0), (0, 0)), "bc": ((0.5, 0), (0.5, 0)), "br": ((1, 0), (1, 0)),
    "full": ((0, 0), (1, 1)), "top": ((0, 1), (1, 1)), "bottom": ((0, 0), (1, 0)),
}


def RT(anchor="mc", pos=(0, 0), size=(100, 100), pivot=None):
    amin, amax = ANCHORS[anchor]
    if pivot is None:
        if amin == amax:
            pivot = amin
        elif amin[1] == amax[1]:  # stretched along an edge: hang from it, not across it
            pivot = (0.5, amin[1])
        else:
            pivot = (0.5, 0.5)
    return C("RectTransform", anchorMin=list(amin), anchorMax=list(amax), pivot=list(pivot),
             sizeDelta=list(size), anchoredPosition=list(pos))


def UI(name, anchor="mc", pos=(0, 0), size=(100, 100), comps=(), children=(), active=None, tag=None,
       pivot=None, scale=None):
    return O(name, [RT(anchor, pos, size, pivot)] + list(comps), list(children), tag=tag, active=active,
             scale=scale)


def IMG(sprite=None, color=None, filled=None, fill=1.0, raycast=None):
    c = C("Image")
    if sprite:
        c["sprite"] = tex(sprite)
    if color is not None:
        c["color"] = color
    if filled:
        c["imageType"] = "filled"
        c["fillMethod"] = filled
        c["fillAmount"] = fill
    if raycast is not None:
        c["raycastTarget"] = raycast
    return c


def TXT(text, size=36, color=WHITE, align="middleCenter"):
    return C("Text", text=text, fontSize=size, color=color, alignment=align, raycastTarget=False)


def label(name, text, anchor="mc", pos=(0, 0), size=(300, 60), fsize=36, color=WHITE, align="middleCenter",
          active=None):
    return UI(name, anchor, pos, size, [TXT(text, fsize, color, align)], active=active)


def BTN(name, text, clicks=(), anchor="mc", pos=(0, 0), size=(280, 90), sprite="btn_panel", color=None,
        press=(), release=(), fsize=34, extra=(), children=(), active=None, interactable=None):
    b = C("Button", onClick=list(clicks))
    if press:
        b["onPress"] = list(press)
    if release:
        b["onRelease"] = list(release)
    if interactable is not None:
        b["interactable"] = interactable
    kids = []
    if text is not None:
        kids.append(UI("Label", "full", (0, 0), (0, 0), [TXT(text, fsize)]))
    kids += list(children)
    return UI(name, anchor, pos, size, [IMG(sprite, color), b] + list(extra), kids, active=active)


def panel(name, children, active=False, color=(0.05, 0.07, 0.1, 0.85), anchor="full", size=(0, 0), pos=(0, 0),
          comps=(), sprite=None):
    # A see-through panel only groups its controls: it must not take the pointer from what it lies over.
    raycast = False if color[3] == 0 else None
    return UI(name, anchor, pos, size, [IMG(sprite, list(color), raycast=raycast)] + list(comps), children,
              active=active)


def canvas_root(name, children, tag=None, comps=(), order=0):
    return O(name, [C("Canvas", referenceResolution=[1920, 1080], screenMatchMode="expand", sortingOrder=order)]
             + list(comps), children, tag=tag)


def LIVE_CASH():
    """A cash label that follows the stored balance (one no count-down animates)."""
    return C("UpdateMyCoins", followChanges=True)


def closer(target):
    """A CanvasDisabler beside a control, so the control can hide `target`."""
    return C("CanvasDisabler", canvas=target)
