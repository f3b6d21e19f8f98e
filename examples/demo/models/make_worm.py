#!/usr/bin/env python3
"""Writes worm.gltf, the demo's skinned model: a strip of 16 x 2 quads along x skinned to a chain
of four bones, with two animations, "wiggle" (a wave down the chain, 1 s) and "hop" (the root jumps
and lands, 1 s, played once: its "extras" say so). kel pack bakes it from models/ into the bundle gpuanim/b_models.

Run from anywhere: python3 examples/demo/models/make_worm.py
"""
import base64
import json
import math
import os
import struct

BONES = 4
BONE_LENGTH = 2.0
COLUMNS = 16  # quads along the strip
HALF_HEIGHT = 0.6


def pack(fmt, values):
    return b"".join(struct.pack("<" + fmt, *v) if isinstance(v, tuple) else struct.pack("<" + fmt, v) for v in values)


def main():
    length = BONES * BONE_LENGTH
    positions, joints, weights, indices = [], [], [], []
    for c in range(COLUMNS + 1):
        x = length * c / COLUMNS
        # Between the middles of two bones the vertex blends them.
        along = x / BONE_LENGTH - 0.5
        b0 = max(0, min(BONES - 1, math.floor(along)))
        b1 = min(BONES - 1, b0 + 1)
        t = max(0.0, min(1.0, along - b0))
        # Thinner towards the tail.
        h = HALF_HEIGHT * (1.0 - 0.5 * c / COLUMNS)
        for y in (-h, h):
            positions.append((x, y, 0.0))
            joints.append((b0, b1, 0, 0))
            weights.append((1.0 - t, t, 0.0, 0.0) if b1 != b0 else (1.0, 0.0, 0.0, 0.0))
    for c in range(COLUMNS):
        v = 2 * c
        indices += [v, v + 2, v + 1, v + 1, v + 2, v + 3]

    inverse_binds = []
    for b in range(BONES):
        m = [1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0, 0, -b * BONE_LENGTH, 0, 0, 1.0]  # column by column
        inverse_binds.append(tuple(m))

    keys = [i / 8 for i in range(9)]
    wiggle = []  # per bone: rotations about z
    for b in range(BONES):
        rot = []
        for t in keys:
            a = 0.35 * math.sin(2 * math.pi * t - b * 0.9)
            rot.append((0.0, 0.0, math.sin(a / 2), math.cos(a / 2)))
        wiggle.append(rot)
    hop_times = [0.0, 0.25, 0.5, 0.75, 1.0]
    hop = [(0.0, 0.0, 0.0), (0.0, 1.2, 0.0), (0.0, 1.6, 0.0), (0.0, 1.2, 0.0), (0.0, 0.0, 0.0)]

    blobs, views, accessors = [], [], []

    def add(data, count, type_, component, target=None, minmax=None):
        offset = sum(len(b) for b in blobs)
        while len(data) % 4:
            data += b"\0"
        blobs.append(data)
        view = {"buffer": 0, "byteOffset": offset, "byteLength": len(data)}
        if target:
            view["target"] = target
        views.append(view)
        acc = {"bufferView": len(views) - 1, "componentType": component, "count": count, "type": type_}
        if minmax:
            acc["min"], acc["max"] = minmax
        accessors.append(acc)
        return len(accessors) - 1

    FLOAT, USHORT = 5126, 5123
    xs = [p[0] for p in positions]
    ys = [p[1] for p in positions]
    a_pos = add(pack("3f", positions), len(positions), "VEC3", FLOAT, 34962,
                ([min(xs), min(ys), 0.0], [max(xs), max(ys), 0.0]))
    a_joints = add(pack("4H", joints), len(joints), "VEC4", USHORT, 34962)
    a_weights = add(pack("4f", weights), len(weights), "VEC4", FLOAT, 34962)
    a_idx = add(pack("H", indices), len(indices), "SCALAR", USHORT, 34963)
    a_ibm = add(pack("16f", inverse_binds), BONES, "MAT4", FLOAT)
    a_keys = add(pack("f", keys), len(keys), "SCALAR", FLOAT, None, ([0.0], [1.0]))
    a_rot = [add(pack("4f", r), len(r), "VEC4", FLOAT) for r in wiggle]
    a_hop_t = add(pack("f", hop_times), len(hop_times), "SCALAR", FLOAT, None, ([0.0], [1.0]))
    a_hop = add(pack("3f", hop), len(hop), "VEC3", FLOAT)

    buffer = b"".join(blobs)
    nodes = [{"name": "worm", "mesh": 0, "skin": 0}]
    for b in range(BONES):
        node = {"name": "bone%d" % b, "translation": [0.0 if b == 0 else BONE_LENGTH, 0.0, 0.0]}
        if b + 1 < BONES:
            node["children"] = [b + 2]
        nodes.append(node)
    gltf = {
        "asset": {"version": "2.0", "generator": "kel examples/demo/models/make_worm.py"},
        "scene": 0,
        "scenes": [{"nodes": [0, 1]}],
        "nodes": nodes,
        "meshes": [{"name": "worm", "primitives": [{
            "attributes": {"POSITION": a_pos, "JOINTS_0": a_joints, "WEIGHTS_0": a_weights},
            "indices": a_idx, "material": 0}]}],
        "materials": [{"name": "worm", "pbrMetallicRoughness": {"baseColorFactor": [0.55, 0.85, 0.3, 1.0]}}],
        "skins": [{"joints": [1 + b for b in range(BONES)], "inverseBindMatrices": a_ibm, "skeleton": 1}],
        "animations": [
            {"name": "wiggle",
             "samplers": [{"input": a_keys, "output": a_rot[b], "interpolation": "LINEAR"} for b in range(BONES)],
             "channels": [{"sampler": b, "target": {"node": 1 + b, "path": "rotation"}} for b in range(BONES)]},
            {"name": "hop", "extras": {"wrapMode": "Once"},
             "samplers": [{"input": a_hop_t, "output": a_hop, "interpolation": "LINEAR"}],
             "channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}}]},
        ],
        "buffers": [{"byteLength": len(buffer),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(buffer).decode()}],
        "bufferViews": views,
        "accessors": accessors,
    }
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "worm.gltf")
    with open(out, "w") as f:
        json.dump(gltf, f, indent=1)
        f.write("\n")
    print("wrote", out)


if __name__ == "__main__":
    main()
