#!/usr/bin/env bash
# Fails when a source folder includes from, or its library links, a layer it
# must not know, or when a library compiles a file of another folder; when the
# files of one folder include each other in a cycle; and when a variable at
# namespace scope can be changed, outside the few units a signal handler needs.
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
    "changes": ["model", "table", "base"],
    "ui": ["base"],
    "ui/ncurses": ["ui", "base"],
    "widgets": ["ui", "base"],
    "app/search": ["search", "widgets", "ui", "model", "table", "base"],
    "app/special": ["special", "export", "export/module", "output", "widgets", "ui", "model",
                    "table", "base"],
    "app/changes": ["changes", "widgets", "ui", "model", "table", "base"],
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


# Include cycles within a folder. A unit is a file's name without its suffix
# (foo.h and foo.cpp are one unit); unit A uses unit B of the same folder when a
# file of A includes B's header. Any cycle among them fails.
uses = {}
for root, _, files in os.walk(SRC):
    for name in sorted(files):
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.join(root, name)
        unit = os.path.splitext(os.path.normpath(path))[0]
        uses.setdefault(unit, set())
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                m = include_re.match(line)
                if not m:
                    continue
                beside = os.path.join(root, m.group(1))
                target = os.path.normpath(
                    beside if os.path.exists(beside) else os.path.join(SRC, m.group(1)))
                other = os.path.splitext(target)[0]
                if os.path.dirname(other) == os.path.dirname(unit) and other != unit:
                    uses[unit].add(other)


def cycles(graph):
    # Tarjan's strongly connected components; one of more than one unit is a cycle.
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in graph:
                continue
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


# Cycles known and accepted, each unit set as a whole: a view knows the
# application it runs in, which is itself a group of views; the store's
# reading threads fill the store they belong to.
CYCLES_ALLOWED = [
    {"src/ui/app", "src/ui/menu", "src/ui/scroll", "src/ui/view", "src/ui/window"},
]

for part in cycles(uses):
    if any(set(part) <= allowed for allowed in CYCLES_ALLOWED):
        continue
    names = ", ".join(os.path.basename(u) for u in part)
    failures.append(f"{os.path.dirname(part[0])}: these files include each other in a cycle: "
                    f"{names}")

# Variables at namespace scope that can change. Signal handlers need a few, and
# these units alone may keep them: giving the terminal back, removing
# temporary files, the fatal exit, the module child's process group.
MUTABLE_ALLOWED = {
    "src/ui/ncurses/terminal_restore.cpp",
    "src/base/pending_files.cpp",
    "src/base/fatal_exit.cpp",
    "src/base/child_group.cpp",
    "src/export/module/module_process.cpp",  # the module child's flag
}


def strip_code(text):
    # Comments, string and character literals and preprocessor lines go.
    text = re.sub(r"//[^\n]*|/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r'R"([^(]*)\((?:.|\n)*?\)\1"', '""', text)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    text = re.sub(r"'(?:\\.|[^'\\\n])*'", "''", text)
    return re.sub(r"^\s*#[^\n]*(?:\\\n[^\n]*)*", " ", text, flags=re.M)


SKIP_HEADS = ("using ", "typedef ", "namespace ", "template", "static_assert", "friend ",
              "extern ", "class ", "struct ", "enum ", "union ", "concept ")


def mutable_variable(stmt):
    stmt = " ".join(stmt.split())
    if not stmt or stmt.startswith(SKIP_HEADS) or stmt.startswith("[["):
        return None
    head = re.split(r"=|\{", stmt, maxsplit=1)[0]
    if "(" in head and "operator" not in head:
        return None  # a function's declaration
    # A const among template arguments says nothing of the variable.
    while re.search(r"<[^<>]*>", head):
        head = re.sub(r"<[^<>]*>", " ", head)
    words = re.findall(r"[A-Za-z_]\w*|\*|&", head)
    if not words or "constexpr" in words or "constinit" in words and "const" in words:
        return None
    if "const" in words:
        last = len(words) - 1 - words[::-1].index("const")
        if "*" not in words[last:]:
            return None
    names = [w for w in words if re.match(r"[A-Za-z_]", w)]
    return names[-1] if names else None


def namespace_variables(text):
    # Statements at namespace scope: the bodies of functions and classes and
    # initializers are skipped; namespace and extern "C" blocks are entered.
    found, stmt, i = [], "", 0
    while i < len(text):
        c = text[i]
        if c == "{":
            head = " ".join(stmt.split())
            if re.search(r'(^|\s)(namespace(\s+[\w:]+)?|extern\s*"")\s*$', head):
                stmt, i = "", i + 1
                continue
            depth, j = 1, i + 1
            while j < len(text) and depth:
                depth += {"{": 1, "}": -1}.get(text[j], 0)
                j += 1
            if "(" in re.split(r"=", head, maxsplit=1)[0] and "=" not in head:
                stmt = ""  # a function's body
            else:
                stmt += " {} "
            i = j
            continue
        if c == "}":
            stmt, i = "", i + 1  # the end of a namespace
            continue
        if c == ";":
            name = mutable_variable(stmt)
            if name:
                found.append((name, stmt))
            stmt, i = "", i + 1
            continue
        stmt += c
        i += 1
    return found


for root, _, files in os.walk(SRC):
    for name in sorted(files):
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.normpath(os.path.join(root, name))
        if path in MUTABLE_ALLOWED:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = strip_code(f.read())
        for var, stmt in namespace_variables(text):
            failures.append(f"{path}: {var} is a variable at namespace scope that can change: "
                            f"{' '.join(stmt.split())[:100]}")

for failure in failures:
    print(failure, file=sys.stderr)
if failures:
    sys.exit(1)
print("layers: every folder keeps to its own")
PY
