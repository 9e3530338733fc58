#!/usr/bin/env python3
"""The functions of a page that can be on the stack while it waits on a promise of the page's
script, for ASYNCIFY_ONLY: only they are instrumented to unwind and rewind.

    asyncify_only.py PROGRAM.wasm PROGRAM.js LIST

PROGRAM.wasm and PROGRAM.js are the page linked once with only main instrumented and its function names
(--profiling-funcs) and the same optimisation, so its functions are the ones the ASYNCIFY pass
of the real link sees. LIST gets their names, one a line.

A function can wait when it calls, directly or through other calls, an import that suspends:
the page's EM_ASYNC_JS functions (whose JavaScript is __asyncjs__NAME in the loader),
emscripten's own suspending functions, and the invoke_* wrappers of calls that may throw,
which call a function of the table. emscripten on its own assumes that every indirect call
can reach a wait, and so instruments nearly everything; here an indirect call reaches only
the table's functions of the call's own signature, as WebAssembly checks that at each call.
"""
import re
import subprocess
import sys

# emscripten's library functions that suspend (its default ASYNCIFY_IMPORTS, less invoke_*).
SUSPENDING = re.compile(r"emscripten_(sleep|wget|wget_data|idb_\w+|scan_registers|"
                        r"lazy_load_code|fiber_swap)$")
LETTERS = {"v": "", "i": "i32", "j": "i64", "f": "f32", "d": "f64"}


def unescape(name):
    """A name with binaryen's text escapes (\\28 for "(") undone."""
    raw = re.sub(rb"\\([0-9a-f]{2})", lambda m: bytes([int(m.group(1), 16)]),
                 name.encode("utf-8"))
    return raw.decode("utf-8", "replace")


def list_entry(name):
    """A name as the ASYNCIFY lists take it: each "." (which emcc reads as a space) a wildcard,
    as in "~Device().1" or "(char const*, ...)"; a "*" of the name is one too."""
    return unescape(name).replace(".", "*")


def without_shadowed(entries, functions):
    """The entries less the patterns whose every function an earlier entry already matches:
    binaryen warns of a pattern that matched nothing when it found its functions by another."""
    escape = lambda text: re.sub(r"[ (),\"\[\]{};]", lambda m: "\\%02x" % ord(m.group()), text)
    exact = {e for e in entries if "*" not in e}
    matched = set(exact)
    kept = sorted(exact)
    for pattern in sorted((e for e in entries if "*" in e), key=escape):
        rule = re.compile(".*".join(re.escape(part) for part in pattern.split("*")), re.S)
        mine = {f for f in functions if rule.fullmatch(f)} - matched
        if mine:
            kept.append(pattern)
            matched |= mine
    return kept


def c_library(name):
    """A function of the C libraries (the C runtime, zlib, libxlsxwriter, stb_image_write): a
    name without the parameter list of a C++ name. Their indirect calls reach their own
    functions and the callbacks handed to them (comparisons, writers, exit handlers), none of
    which waits. The trampolines through which invoke_* calls the table are not theirs, nor is
    main."""
    return "\\28" not in name and not re.match(r"((legalstub\$)?dynCall_|(__)?main($|_))", name)


# Where a constant of the code cannot be a function pointer that is called later: an operand
# of arithmetic or of a comparison, an address, a narrow store.
NOT_A_POINTER = re.compile(r"i32\.(add|sub|mul|div_[su]|rem_[su]|and|or|xor|shl|shr_[su]|rot[lr]|"
                           r"eqz?|ne|[lg][te]_[su]|load\w*|store8|store16)|i64\.\w+|f32\.\w+|"
                           r"f64\.\w+|br_if|br_table|memory\.\w+$")


def pointer_constants(lines, at):
    """The i32 constants of a line that may be function pointers: a constant alone on its line
    (binaryen's folded text) is judged by the expression it is an operand of."""
    line = lines[at]
    alone = re.fullmatch(r"(\s*)\(i32\.const (-?\d+)\)", line)
    if not alone:
        return [int(n) for n in re.findall(r"\(i32\.const (-?\d+)\)", line)]
    indent = len(alone.group(1))
    k, before = at - 1, 0
    while k >= 0 and len(lines[k]) - len(lines[k].lstrip()) >= indent:
        if len(lines[k]) - len(lines[k].lstrip()) == indent:
            before += 1
        k -= 1
    parent = lines[k].strip()[1:].split(" ")[0] if k >= 0 else ""
    if NOT_A_POINTER.fullmatch(parent) or (parent == "i32.store" and before == 0):
        return []
    return [int(alone.group(2))]


def cxx_library(name):
    """A function of the C++ runtime (std::, operator new and delete, the ABI's type_info):
    its indirect calls reach its own virtual functions, the new and terminate handlers and the
    predicates, deleters and hash functions handed to it, none of which waits; but std::function
    calls what it holds, which may be a program's body that waits."""
    text = unescape(name)
    if re.match(r"(std::__2::(__function::|function<)|std::__2::__invoke)", text):
        return False
    return bool(re.match(r"(std::|operator (new|delete)|__cxxabiv1::)", text))


def type_signature(type_name):
    """The signature of a type binaryen names after it: i32_f64_=>_none."""
    params, _, results = type_name.partition("=>")
    clean = lambda part: " ".join(p for p in part.strip("_").split("_") if p and p != "none")
    return clean(params) + "->" + clean(results)


def children(lines, at):
    """The lines where the operands of the expression opened at line `at` begin (binaryen's
    folded text: one space more of indentation)."""
    indent = len(lines[at]) - len(lines[at].lstrip())
    found = []
    for k in range(at + 1, len(lines)):
        depth = len(lines[k]) - len(lines[k].lstrip())
        if depth <= indent:
            break
        if depth == indent + 1:
            found.append(k)
    return found


def callee_operand(lines, at, last):
    """What an indirect call at line `at` calls (its callee is its last operand, or the first
    for invoke_*): ("parameter", k) for a parameter as it is, ("index", i) for a constant
    table index, None for anything else."""
    operands = children(lines, at)
    if not operands:
        return None
    m = re.fullmatch(r"\s*\((local\.get \$|i32\.const )(\d+)\)", lines[operands[-1] if last else operands[0]])
    if not m:
        return None
    return ("parameter" if m.group(1).startswith("local") else "index", int(m.group(2)))


def wat_bytes(text):
    """The bytes of a string of the text format: \\hh, \\t, \\n, \\r, \\\\, \\' and \\" escapes."""
    out = bytearray()
    named = {"t": 9, "n": 10, "r": 13, '"': 34, "'": 39, "\\": 92}
    i = 0
    raw = text.encode("utf-8")
    while i < len(raw):
        if raw[i] != 92:
            out.append(raw[i])
            i += 1
        elif chr(raw[i + 1]) in named:
            out.append(named[chr(raw[i + 1])])
            i += 2
        else:
            out.append(int(raw[i + 1:i + 3], 16))
            i += 3
    return bytes(out)


def signature(header):
    params = " ".join(re.findall(r"\(param (?:\$\S+ )?([^)]*)\)", header))
    results = " ".join(re.findall(r"\(result ([^)]*)\)", header))
    return params.strip() + "->" + results.strip()


def invoke_target(name):
    """The signature of the table functions an invoke_* import calls (invoke_vid: void(i32,
    f64) once the table index is taken off)."""
    letters = name.rsplit("invoke_", 1)[1]
    params = " ".join(LETTERS[c] for c in letters[1:])
    return params + "->" + LETTERS[letters[0]]


def main():
    wasm, loader, out = sys.argv[1:4]
    text = subprocess.run(["wasm-dis", wasm], check=True, capture_output=True, text=True).stdout
    async_js = set(re.findall(r"function __asyncjs__(\w+)\(", open(loader, encoding="utf-8").read()))

    suspends = set()   # imports that suspend
    invokes = {}       # invoke import -> signature it calls
    calls = {}         # function -> names it calls directly
    indirect = {}      # function -> signatures it calls indirectly
    sig_of = {}        # function -> signature
    table = {}         # table index -> function
    constants = set()  # the i32 constants of the code, but for invoke_*'s callees
    words = set()      # the aligned 32-bit words of the data
    current = None
    lines = text.splitlines()
    callee_lines = set()
    params = {}        # function -> number of parameters
    assigned = {}      # function -> the locals it sets
    exported = set()
    call_sites = []    # (callee, line) of the direct calls
    for at, line in enumerate(lines):
        m = re.match(r" \(import \"[^\"]*\" \"[^\"]*\" \(func \$(\S+)", line)
        if m:
            name = m.group(1)
            if "invoke_" in name:
                invokes[name] = invoke_target(name)
            elif name in async_js or SUSPENDING.match(name):
                suspends.add(name)
            continue
        m = re.match(r" \(func \$(\S+)(.*)", line)
        if m:
            current = m.group(1)
            sig_of[current] = signature(m.group(2))
            params[current] = len(re.findall(r"\(param ", m.group(2)))
            calls[current] = set()
            indirect[current] = set()
            assigned[current] = set()
            continue
        m = re.match(r' \(export "[^"]*" \(func \$(\S+)\)\)', line)
        if m:
            exported.add(m.group(1))
            continue
        m = re.match(r" \(elem (?:\$\S+ )?\(i32\.const (\d+)\)(.*)", line)
        if m:
            for i, f in enumerate(re.findall(r"\$(\S+?)\)?(?= |$)", m.group(2))):
                table[int(m.group(1)) + i] = f
            continue
        m = re.match(r' \(data (?:\$\S+ )?\(i32\.const (\d+)\) "(.*)"\)$', line)
        if m:
            base, data = int(m.group(1)), wat_bytes(m.group(2))
            for i in range(-base % 4, len(data) - 3, 4):
                words.add(int.from_bytes(data[i:i + 4], "little"))
            continue
        if line.startswith((" (data", " (elem")):
            sys.exit(f"{wasm}: a segment of a form not understood: {line[:80]}")
        if current is None:
            continue
        if at not in callee_lines:
            constants.update(pointer_constants(lines, at))
        assigned[current].update(int(n) for n in re.findall(r"\(local\.(?:set|tee) \$(\d+)", line))
        for callee in re.findall(r"\((?:return_)?call \$(\S+)", line):
            if callee not in invokes:
                calls[current].add(callee)
                call_sites.append((callee, at if line.rstrip().endswith(callee) else None))
                continue
            # A call that may throw: invoke_* calls the table's function given first, most
            # often a constant (a direct call); any of the signature's otherwise.
            first = re.match(r"\s*\(i32\.const (\d+)\)$", lines[at + 1]) if at + 1 < len(lines) else None
            if line.rstrip().endswith(callee) and first and int(first.group(1)) in table:
                calls[current].add(table[int(first.group(1))])
                callee_lines.add(at + 1)
            else:
                indirect[current].add((invokes[callee], callee_operand(lines, at, last=False)))
        for sig_name in re.findall(r"\((?:return_)?call_indirect (?:\$\S+ )?\(type \$(\S+?)\)", line):
            indirect[current].add((type_signature(sig_name), callee_operand(lines, at, last=True)))

    # A function is called indirectly only where its table index can come from: a constant of
    # the code (a function pointer taken) or a word of the data (a vtable, a static table of
    # functions). A function in the table only for invoke_* calls it directly.
    taken = constants | words
    by_signature = {}
    for index, f in table.items():
        if f in sig_of and index in taken:
            by_signature.setdefault(sig_of[f], set()).add(f)

    # An indirect call of a parameter, in a function only called directly (binaryen's merged
    # functions, a function pointer handed down): what its callers hand it, when they all hand
    # a constant.
    called_indirectly = set(table.values()) | exported
    handed = {}        # (function, parameter) -> the functions handed, None if not all known
    wanted = {(f, c[1]) for f in indirect for _, c in indirect[f] if c and c[0] == "parameter"}
    for callee, at in call_sites:
        for f, k in [(callee, k) for (g, k) in wanted if g == callee]:
            operands = children(lines, at) if at is not None else []
            value = re.fullmatch(r"\s*\(i32\.const (\d+)\)", lines[operands[k]]) if k < len(operands) else None
            known = handed.setdefault((f, k), set())
            if known is not None and value and int(value.group(1)) in table:
                known.add(table[int(value.group(1))])
            else:
                handed[(f, k)] = None

    def targets(f, sig, callee):
        kind, n = callee or (None, None)
        if kind == "index" and n in table:
            return {table[n]}
        if (kind == "parameter" and f not in called_indirectly and n < params[f]
                and n not in assigned[f] and handed.get((f, n)) is not None):
            return {g for g in handed[(f, n)] if sig_of.get(g) == sig}
        return by_signature.get(sig, ())

    callers = {}
    for f in calls:
        for callee in calls[f]:
            callers.setdefault(callee, set()).add(f)
        if c_library(f) or cxx_library(f):
            continue
        for sig, k in indirect[f]:
            for callee in targets(f, sig, k):
                callers.setdefault(callee, set()).add(f)

    if not suspends:
        sys.exit(f"{wasm}: no import that suspends: nothing would wait")
    waiting = set()
    todo = list(suspends)
    while todo:
        f = todo.pop()
        for caller in callers.get(f, ()):
            if caller not in waiting:
                waiting.add(caller)
                todo.append(caller)
    entries = without_shadowed([list_entry(n) for n in waiting], [unescape(n) for n in sig_of])
    with open(out, "w", encoding="utf-8") as f:
        for name in entries:
            f.write(name + "\n")


if __name__ == "__main__":
    main()
