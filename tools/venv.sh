# Sourced by the scripts in tools/ and by bench/run: one way to find a CPython
# and to make a virtual environment under .venv/ with the pinned pip.
# Run from the project root.

export PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_NO_INPUT=1

# interpreter VERSION: the newest pyenv CPython VERSION.x, else pythonVERSION
# from PATH.
interpreter() {
    local found
    found=$(ls -d "${PYENV_ROOT:-$HOME/.pyenv}"/versions/"$1".* 2>/dev/null | sort -V | tail -n 1)
    if [[ -n "$found" && -x "$found/bin/python" ]]; then
        echo "$found/bin/python"
    elif command -v "python$1" >/dev/null; then
        command -v "python$1"
    else
        echo "no CPython $1 under ${PYENV_ROOT:-$HOME/.pyenv}/versions or on PATH" >&2
        return 1
    fi
}

# make_venv NAME VERSION [pip install arguments...]: .venv/NAME for CPython
# VERSION, made once and brought up to the pins on every call.
make_venv() {
    local venv=.venv/$1 python
    python=$(interpreter "$2")
    shift 2
    if [[ ! -x "$venv/bin/python" ]]; then
        "$python" -m venv "$venv"
    fi
    "$venv/bin/python" -m pip install -q pip==26.0.1
    if (($#)); then
        "$venv/bin/python" -m pip install -q "$@"
    fi
}
