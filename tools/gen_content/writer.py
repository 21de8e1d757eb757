"""The output: JSON laid out for reading, and the set of files one run writes."""
import json
import os


def dump(value, indent=0, width=150):
    """JSON with short containers kept on one line (one spawn point, one button binding), so long
    files stay readable."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + min(indent, 40) <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dump(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dump(v, indent + 2, width) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


class Output:
    def __init__(self, root):
        self.root = root
        self.files = {}

    def put(self, rel, value, header=None):
        text = dump(value) + "\n"
        if header:
            text = "".join("// " + line + "\n" for line in header.splitlines()) + text
        assert rel not in self.files, rel
        self.files[rel] = text

    def write(self, check):
        stale = []
        for rel, text in sorted(self.files.items()):
            path = os.path.join(self.root, rel)
            old = None
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    old = f.read()
            if old == text:
                continue
            stale.append(rel)
            if not check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
        # Generated folders hold only what this run writes.
        for folder in ("scenes", "prefabs", "controllers", "materials"):
            base = os.path.join(self.root, folder)
            for dirpath, _, names in os.walk(base):
                for n in names:
                    rel = os.path.relpath(os.path.join(dirpath, n), self.root).replace(os.sep, "/")
                    if rel not in self.files:
                        stale.append(rel + " (not generated)")
                        if not check:
                            os.remove(os.path.join(dirpath, n))
        return stale
