#!/usr/bin/env python3
"""Our SHA-1 beside OpenSSL's in one run of the benchmark program, as speed ratios (above 1: ours is faster).

    tools/sha1-vs-openssl.py [build/release/bench/talvik-bench]

Goals: at least 1 at 64 bytes and at least 0.5 at 1 MiB on a processor with SHA instructions.
"""
import json
import subprocess
import sys

bench = sys.argv[1] if len(sys.argv) > 1 else "build/release/bench/talvik-bench"
output = subprocess.run(
    [bench, "--benchmark_filter=^Sha1/", "--benchmark_format=json", "--benchmark_repetitions=5",
     "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.2"],
    check=True, capture_output=True, text=True).stdout
median = {b["run_name"]: b["real_time"] for b in json.loads(output)["benchmarks"] if b["aggregate_name"] == "median"}
unit = json.loads(output)["benchmarks"][0]["time_unit"]
for size in ("64B", "4KiB", "1MiB"):
    openssl = median[f"Sha1/{size}/OpenSSL"]
    ours = median[f"Sha1/{size}/Talvik"]
    portable = median[f"Sha1/{size}/TalvikPortable"]
    print(f"{size:>5}: OpenSSL {openssl:10.0f} {unit}, talvik {ours:10.0f} {unit} ({openssl / ours:.2f}x OpenSSL), "
          f"portable {portable:10.0f} {unit} ({openssl / portable:.2f}x)")
