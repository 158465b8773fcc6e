"""Builds the compiled floors (bench/CMakeLists.txt) for the running interpreter.

The build is incremental, in build/bench-floors/<interpreter>/, with the
module's own build type, so every benchmark process after the first finds it
done.
"""

import importlib
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path

import pybind11

HERE = Path(__file__).resolve().parent
BUILD = HERE.parent / "build" / "bench-floors" / sysconfig.get_config_var("SOABI")


def cmake():
    beside = Path(sys.executable).with_name("cmake")
    return str(beside) if beside.exists() else shutil.which("cmake") or "cmake"


def build_floors():
    """The folder holding toy_floor and the bench_floor module."""
    subprocess.run(
        [cmake(), "-S", str(HERE), "-B", str(BUILD), "-DCMAKE_BUILD_TYPE=Release",
         f"-DPython_EXECUTABLE={sys.executable}", f"-Dpybind11_DIR={pybind11.get_cmake_dir()}"],
        check=True, stdout=subprocess.DEVNULL,
    )
    subprocess.run([cmake(), "--build", str(BUILD), "--parallel", "2"], check=True, stdout=subprocess.DEVNULL)
    return BUILD


def load_floor_module():
    sys.path.insert(0, str(build_floors()))
    return importlib.import_module("bench_floor")


def toy_floor_binary():
    return build_floors() / "toy_floor"
