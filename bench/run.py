"""Runs every benchmark in a process of its own and prints one table.

    python bench/run.py [--cpython VERSION=PYTHON ...]

The rows that compare with a Python loop depend on the CPython: those scripts
run once more under each interpreter given with --cpython, for those rows
only; everything runs under the interpreter running this script. The same
rows are written as JSON to bench/results/ so that later runs can be
compared. Benchmarks print figures; they never fail on a time.
"""

import argparse
import datetime as dt
import json
import subprocess
import sys
from pathlib import Path

from harness import print_table

HERE = Path(__file__).parent
BENCHMARKS = ["calls.py", "dates.py", "toy_data.py", "render.py", "frame_cost.py", "line_cost.py", "subplot_cost.py", "vectors.py"]
PER_CPYTHON = ["dates.py", "toy_data.py"]


def run(python, name, *flags):
    script = HERE / name
    if not script.exists():
        return []
    print(f"running {name} {' '.join(flags)} with {python} ...", file=sys.stderr, flush=True)
    result = subprocess.run([python, str(script), "--json", *flags], capture_output=True, text=True, cwd=HERE,
                            check=False)
    if result.returncode != 0:
        print(result.stderr, file=sys.stderr)
        return []
    return [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cpython", action="append", default=[], metavar="VERSION=PYTHON",
                        help="an interpreter to run the per-CPython rows under")
    args = parser.parse_args()
    pythons = [entry.partition("=")[2] for entry in args.cpython] or [sys.executable]
    rows = []
    for name in BENCHMARKS:
        rows += run(sys.executable, name, "--skip-per-cpython")
    for name in PER_CPYTHON:
        for python in pythons:
            rows += run(python, name, "--per-cpython")
    print_table(rows)
    results = HERE / "results"
    results.mkdir(exist_ok=True)
    stamp = dt.datetime.now().strftime("%Y%m%d-%H%M%S")
    for path in (results / f"{stamp}.json", results / "latest.json"):
        path.write_text(json.dumps(rows, indent=1))
    print(f"\nwritten to {results / 'latest.json'}", file=sys.stderr)


if __name__ == "__main__":
    main()
