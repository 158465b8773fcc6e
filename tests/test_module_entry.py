import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

import quintarel

MODULE = Path(quintarel.__file__)
ENGINE = MODULE.with_name("libmirovanta.so")


def run_python(code):
    # Without LD_LIBRARY_PATH: the module must find its engine by its RPATH.
    env = {k: v for k, v in os.environ.items() if k != "LD_LIBRARY_PATH"}
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env, check=False)


def dynamic_section(path):
    readelf = shutil.which("readelf")
    if readelf is None:
        pytest.skip("readelf is not installed")
    return subprocess.run([readelf, "-d", str(path)], capture_output=True, text=True, check=True).stdout


def test_engine_is_found_through_rpath_only():
    section = dynamic_section(MODULE)
    assert "[libmirovanta.so]" in section
    assert "(RPATH)" in section and "[$ORIGIN:$ORIGIN/../mirovanta.libs]" in section


@pytest.mark.parametrize(
    "engine_folder", [pytest.param("pkg", id="beside-module"), pytest.param("mirovanta.libs", id="libs-folder")]
)
def test_module_loads_with_engine_in_either_folder(tmp_path, engine_folder):
    (tmp_path / "pkg").mkdir()
    (tmp_path / engine_folder).mkdir(exist_ok=True)
    shutil.copy(MODULE, tmp_path / "pkg")
    shutil.copy(ENGINE, tmp_path / engine_folder)
    result = run_python(
        f"import sys; sys.path.insert(0, {str(tmp_path / 'pkg')!r}); import quintarel; "
        "print(quintarel.__file__)"
    )
    assert result.returncode == 0, result.stderr
    assert str(tmp_path / "pkg") in result.stdout


def test_missing_engine_fails_in_the_loader(tmp_path):
    shutil.copy(MODULE, tmp_path)
    result = run_python(f"import sys; sys.path.insert(0, {str(tmp_path)!r}); import quintarel")
    assert result.returncode != 0
    assert "ImportError" in result.stderr and "libmirovanta.so" in result.stderr


def test_import_does_not_load_numpy():
    result = run_python(
        "import sys, quintarel; print('numpy' in sys.modules); "
        "quintarel.Plotter()._grab_frame_buffer(); print('numpy' in sys.modules)"
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["False", "True"]


def test_second_import_returns_the_module_already_built():
    result = run_python(
        "import importlib, sys, quintarel\n"
        "first = quintarel\n"
        "del sys.modules['quintarel']\n"
        "second = importlib.import_module('quintarel')\n"
        "print(second.Plotter is first.Plotter)"
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == "True"


@pytest.mark.skipif(
    "QUINTAREL_FOREIGN_MODULE" not in os.environ,
    reason="needs a build for another CPython version (tools/test-all provides one)",
)
def test_build_for_another_version_refuses_to_load():
    foreign = os.environ["QUINTAREL_FOREIGN_MODULE"]
    version = os.environ["QUINTAREL_FOREIGN_VERSION"]
    # Lazy binding lets the entry run far enough to check the version, as a
    # build for another version may name functions this interpreter lacks.
    result = run_python(
        "import importlib.util, os, sys\n"
        "sys.setdlopenflags(os.RTLD_LAZY)\n"
        f"spec = importlib.util.spec_from_file_location('quintarel', {foreign!r})\n"
        "try:\n"
        "    importlib.util.module_from_spec(spec)\n"
        "except ImportError as e:\n"
        "    print(e)\n"
        "    print(sys.version)\n"
    )
    assert result.returncode == 0, result.stderr
    message, interpreter_version = result.stdout.split("\n", 1)
    interpreter_version = interpreter_version.rstrip("\n")
    assert message == (
        f"Python version mismatch: module was compiled for Python {version}, "
        f"but the interpreter version is incompatible: {interpreter_version}."
    )
