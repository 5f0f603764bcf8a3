#!/usr/bin/env bash
# Fails when a source folder includes from, or its library links, a layer it
# must not know, or when a library compiles a file of another folder.
#
# Every folder under src/ with a CMakeLists.txt of its own is a layer, and a
# file belongs to the nearest such folder above it (ui/headless is part of ui).
# An include is followed the way the compiler finds it: first beside the
# including file (so "../app/bbs_app.h" counts as app), then from src/.
set -euo pipefail
cd "$(dirname "$0")/.."

exec python3 - "$@" <<'PY'
import os
import re
import sys

# layer: the other layers it may include from and link. app may use them all.
ALLOWED = {
    "base": [],
    "table": ["base"],
    "model": ["table", "base"],
    "output": ["model", "table", "base"],
    "export": ["output", "model", "table", "base"],
    "export/module": ["output", "model", "table", "base"],
    "search": ["model", "table", "base"],
    "special": ["output", "model", "table", "base"],
    "ui": ["base"],
    "ui/ncurses": ["ui", "base"],
    "widgets": ["ui", "base"],
    "app/search": ["search", "widgets", "ui", "model", "table", "base"],
    "app/special": ["special", "export", "export/module", "output", "widgets", "ui", "model",
                    "table", "base"],
    "app": None,
}

SRC = "src"
layers = sorted(
    os.path.relpath(root, SRC).replace(os.sep, "/")
    for root, _, files in os.walk(SRC)
    if "CMakeLists.txt" in files and root != SRC
)
failures = []


def layer_of(path):
    rel = os.path.relpath(os.path.normpath(path), SRC).replace(os.sep, "/")
    if rel.startswith(".."):
        return None
    best = None
    for layer in layers:
        if rel == layer or rel.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def may_use(layer, other):
    if other is None or other == layer:
        return True
    allowed = ALLOWED.get(layer)
    if layer not in ALLOWED:
        failures.append(f"src/{layer} is a layer the check does not know: add it to ALLOWED")
        ALLOWED[layer] = []
        return False
    return allowed is None or other in allowed


include_re = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
for root, _, files in os.walk(SRC):
    for name in sorted(files):
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.join(root, name)
        layer = layer_of(path)
        with open(path, encoding="utf-8", errors="replace") as f:
            for lineno, line in enumerate(f, 1):
                m = include_re.match(line)
                if not m:
                    continue
                beside = os.path.join(root, m.group(1))
                target = beside if os.path.exists(beside) else os.path.join(SRC, m.group(1))
                other = layer_of(target)
                if not may_use(layer, other):
                    failures.append(f"{path}:{lineno}: src/{layer} must not include from "
                                    f"src/{other}: {line.strip()}")


def cmake_calls(text, command):
    text = re.sub(r"#[^\n]*", "", text)
    for m in re.finditer(command + r"\s*\(([^)]*)\)", text):
        yield m.group(1).split()


# Which folder each library is made in, and what it compiles and links.
libraries = {}
for layer in layers:
    cmake = os.path.join(SRC, layer, "CMakeLists.txt")
    with open(cmake, encoding="utf-8") as f:
        text = f.read()
    for args in cmake_calls(text, "add_library"):
        libraries[args[0]] = layer
        for source in args[1:]:
            if source in ("STATIC", "SHARED", "OBJECT", "INTERFACE"):
                continue
            source = (source.replace("${PROJECT_SOURCE_DIR}", ".")
                      .replace("${CMAKE_SOURCE_DIR}", ".")
                      .replace("${CMAKE_CURRENT_SOURCE_DIR}", os.path.join(SRC, layer)))
            if not source.startswith("./"):
                source = os.path.join(SRC, layer, source)
            home = layer_of(source)
            if home != layer:
                failures.append(f"{cmake}: {args[0]} compiles {os.path.normpath(source)}, "
                                f"a file of {'src/' + home if home else 'no layer'}")
    for args in cmake_calls(text, "target_sources"):
        failures.append(f"{cmake}: target_sources({args[0]} ...): list a library's sources "
                        f"in its add_library")

for layer in layers:
    cmake = os.path.join(SRC, layer, "CMakeLists.txt")
    with open(cmake, encoding="utf-8") as f:
        text = f.read()
    for args in cmake_calls(text, "target_link_libraries"):
        for lib in args[1:]:
            other = libraries.get(lib)
            if other is not None and not may_use(layer, other):
                failures.append(f"{cmake}: src/{layer} must not link {lib} (src/{other})")

for failure in failures:
    print(failure, file=sys.stderr)
if failures:
    sys.exit(1)
print("layers: every folder keeps to its own")
PY
