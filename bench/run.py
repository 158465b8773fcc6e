"""Runs every benchmark in a process of its own and prints one table.

The same rows are written as JSON to bench/results/ so that later runs can be
compared. Benchmarks print figures; they never fail on a time.
"""

import datetime as dt
import json
import subprocess
import sys
from pathlib import Path

from harness import print_table

HERE = Path(__file__).parent
BENCHMARKS = ["calls.py", "dates.py", "toy_data.py", "render.py", "frame_cost.py"]


def main():
    rows = []
    for name in BENCHMARKS:
        script = HERE / name
        if not script.exists():
            continue
        print(f"running {name} ...", file=sys.stderr, flush=True)
        result = subprocess.run([sys.executable, str(script), "--json"], capture_output=True, text=True,
                                cwd=HERE, check=False)
        if result.returncode != 0:
            print(result.stderr, file=sys.stderr)
            continue
        rows += [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]
    print_table(rows)
    results = HERE / "results"
    results.mkdir(exist_ok=True)
    stamp = dt.datetime.now().strftime("%Y%m%d-%H%M%S")
    for path in (results / f"{stamp}.json", results / "latest.json"):
        path.write_text(json.dumps(rows, indent=1))
    print(f"\nwritten to {results / 'latest.json'}", file=sys.stderr)


if __name__ == "__main__":
    main()
