// The whole palette of the 192-pixel photo-like image, ours beside node-vibrant's, in one run: rounds alternate
// between the C++ benchmark and node-vibrant in this process on the same raw pixels, and the ratio of the medians
// is printed.
//
//   scripts/setup --comparisons
//   npm install --prefix tools/palette-vs-node-vibrant
//   node tools/palette-vs-node-vibrant/compare.mjs [build/release/bench/talvik-bench] [rounds]
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { Vibrant } from "node-vibrant/node";

const bench = resolve(process.argv[2] ?? "build/release/bench/talvik-bench");
const rounds = Number(process.argv[3] ?? 5);
const scratch = mkdtempSync(join(tmpdir(), "palette-compare-"));
const rawPath = join(scratch, "scaled.rgba");

function runOurs() {
  const result = spawnSync(
    bench,
    [
      "--benchmark_filter=^PaletteAllSteps192$",
      "--benchmark_format=json",
      "--benchmark_min_time=0.5",
      "--benchmark_repetitions=3",
      "--benchmark_report_aggregates_only=true",
    ],
    { env: { ...process.env, TALVIK_PALETTE_RAW: rawPath }, encoding: "utf8", maxBuffer: 1 << 24 },
  );
  if (result.status !== 0) throw new Error(`${bench} failed: ${result.stderr}`);
  const median = JSON.parse(result.stdout).benchmarks.find((b) => b.aggregate_name === "median");
  const perUnit = { ns: 1e-3, us: 1, ms: 1e3 }[median.time_unit];
  return median.real_time * perUnit;
}

// node-vibrant's own pipeline as its node entry configures it (default filter, MMCQ with 64 colours, default
// generator), from the image data on: what it does after loading and scaling an image.
const pipeline = Vibrant._pipeline;
const options = {
  filters: ["default"],
  quantizer: { name: "mmcq", options: { colorCount: Vibrant.DefaultOpts.colorCount } },
  generators: ["default"],
};

async function runTheirs(header) {
  const pixels = readFileSync(rawPath);
  const original = new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length);
  const data = new Uint8ClampedArray(original.length);
  const imageData = { data, width: header.width, height: header.height };
  const once = async () => {
    data.set(original); // the filter writes into the pixels
    const start = process.hrtime.bigint();
    const result = await pipeline.process(imageData, options);
    return [Number(process.hrtime.bigint() - start) / 1e3, result];
  };
  for (let i = 0; i < 200; ++i) await once();
  const times = [];
  let last;
  for (let i = 0; i < 500; ++i) {
    const [us, result] = await once();
    times.push(us);
    last = result;
  }
  times.sort((a, b) => a - b);
  return [times[times.length >> 1], last];
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

try {
  const ours = [];
  const theirs = [];
  let palette;
  for (let round = 0; round < rounds; ++round) {
    ours.push(runOurs());
    const header = JSON.parse(readFileSync(rawPath + ".json", "utf8"));
    const [us, result] = await runTheirs(header);
    theirs.push(us);
    palette = result.palettes.default;
    console.log(
      `round ${round + 1}: talvik ${ours.at(-1).toFixed(1)} us, node-vibrant ${us.toFixed(1)} us, ` +
        `ratio ${(us / ours.at(-1)).toFixed(1)}x`,
    );
  }
  const a = median(ours);
  const b = median(theirs);
  console.log(`node-vibrant vibrant swatch: ${palette.Vibrant?.hex ?? "-"} (${palette.Vibrant?.population ?? 0})`);
  console.log(`median: talvik ${a.toFixed(1)} us, node-vibrant ${b.toFixed(1)} us`);
  console.log(`talvik is ${(b / a).toFixed(1)} times faster than node-vibrant (goal: at least 10)`);
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
