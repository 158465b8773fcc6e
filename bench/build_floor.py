"""Compiles bench_floor (floor_module.cpp) for the running interpreter."""

import importlib
import os
import subprocess
import sys
import sysconfig
import tempfile
from pathlib import Path

import pybind11


def load_floor_module():
    out = Path(tempfile.mkdtemp(prefix="quintarel-bench-"))
    target = out / ("bench_floor" + sysconfig.get_config_var("EXT_SUFFIX"))
    source = Path(__file__).with_name("floor_module.cpp")
    command = [
        os.environ.get("CXX", "c++"), "-O3", "-DNDEBUG", "-std=c++17", "-shared", "-fPIC",
        "-fvisibility=hidden", f"-I{pybind11.get_include()}",
        f"-I{sysconfig.get_paths()['include']}", str(source), "-o", str(target),
    ]
    subprocess.run(command, check=True)
    sys.path.insert(0, str(out))
    return importlib.import_module("bench_floor")
