#!/usr/bin/env python3
"""Folder graph of the #include "..." lines under src/, and the cycles in it.

Every folder that holds sources is a node (src/engine/object, src/script/bindings, src/shell/config
...); an edge A -> B means a file in A includes a header in B. Includes resolve relative to src/;
a name that does not resolve there (generated FlatBuffers readers, <...> style library headers
written with quotes) is left out.

  scripts/include_graph.py           prints the cycles; exits 1 if there is one, 0 if none
  scripts/include_graph.py --list    prints every edge with its include count, then the cycles
  scripts/include_graph.py --dot     prints the graph in Graphviz dot form (cycle edges in red)
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def scan(src):
    """Returns {(from_dir, to_dir): [(file, line_no, included), ...]} and the set of source dirs."""
    edges = {}
    dirs = set()
    for dirpath, dirnames, filenames in os.walk(src):
        dirnames.sort()
        rel_dir = os.path.relpath(dirpath, src).replace(os.sep, "/")
        for name in sorted(filenames):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            dirs.add(rel_dir)
            path = os.path.join(dirpath, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for no, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    included = m.group(1)
                    if not os.path.isfile(os.path.join(src, included)):
                        continue
                    to_dir = os.path.dirname(included) or "."
                    if to_dir == rel_dir:
                        continue
                    edges.setdefault((rel_dir, to_dir), []).append(
                        (f"{rel_dir}/{name}", no, included))
    return edges, dirs


def strongly_connected(nodes, edges):
    """Tarjan's algorithm, iterative; returns the components of more than one node, sorted."""
    succ = {n: sorted({b for (a, b) in edges if a == n}) for n in nodes}
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    counter = 0
    for root in sorted(nodes):
        if root in index:
            continue
        work = [(root, 0)]
        while work:
            node, i = work.pop()
            if i == 0:
                index[node] = low[node] = counter
                counter += 1
                stack.append(node)
                on_stack.add(node)
            if i < len(succ[node]):
                work.append((node, i + 1))
                nxt = succ[node][i]
                if nxt not in index:
                    work.append((nxt, 0))
                elif nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
                continue
            if low[node] == index[node]:
                comp = []
                while True:
                    top = stack.pop()
                    on_stack.discard(top)
                    comp.append(top)
                    if top == node:
                        break
                if len(comp) > 1:
                    out.append(sorted(comp))
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
    return sorted(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", default=os.path.join(os.path.dirname(__file__), "..", "src"),
                        help="the source root (default: src/ beside this script)")
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--dot", action="store_true", help="print the graph as Graphviz dot")
    group.add_argument("--list", action="store_true", help="print every edge, then the cycles")
    args = parser.parse_args()

    src = os.path.normpath(args.src)
    edges, dirs = scan(src)
    nodes = dirs | {d for e in edges for d in e}
    cycles = strongly_connected(nodes, edges)
    in_cycle = {(a, b) for comp in cycles for (a, b) in edges if a in comp and b in comp}

    if args.dot:
        print("digraph includes {")
        print("  rankdir=TB; node [shape=box];")
        for n in sorted(nodes):
            print(f'  "{n}";')
        for (a, b), uses in sorted(edges.items()):
            colour = ' color=red fontcolor=red' if (a, b) in in_cycle else ""
            print(f'  "{a}" -> "{b}" [label="{len(uses)}"{colour}];')
        print("}")
        return 1 if cycles else 0

    if args.list:
        for (a, b), uses in sorted(edges.items()):
            print(f"{a} -> {b}  ({len(uses)} include{'s' if len(uses) != 1 else ''})")
        print()

    if not cycles:
        print(f"include graph: {len(nodes)} folders, {len(edges)} edges, no cycle")
        return 0
    for comp in cycles:
        print(f"include cycle between {', '.join(comp)}:")
        for (a, b) in sorted(e for e in in_cycle if e[0] in comp):
            file, no, included = edges[(a, b)][0]
            more = len(edges[(a, b)]) - 1
            extra = f" (+{more} more)" if more else ""
            print(f"  {a} -> {b}: {file}:{no} includes \"{included}\"{extra}")
    print(f"include graph: {len(cycles)} cycle(s); folders must include one another in one direction",
          file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
