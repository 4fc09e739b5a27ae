// Times the WebAssembly conversions in Node on 1 MiB and 16 MiB of the same
// generated array text as bench/inputs.cpp, beside the native times of
// conversions_bench, and prints a table against the goal: the WebAssembly
// conversion at most 3x the native one. Other work on a shared machine slows
// both by turns, so each case times the native conversion (running the
// benchmark program for that case alone) and then the WebAssembly one, in
// three rounds, and reports the median of each.
//
//   node web/bench/web_bench.js PAGE_DIR [CONVERSIONS_BENCH]
//
// Two times per conversion, each the median CPU time of several runs (as the
// native figures are), so that other work on the machine disturbs them less:
//   wasm  the conversion inside the module, the input already in its memory:
//         what compares with the native conversion;
//   page  a whole call of spriteconv-api.js as the page makes it, from a
//         JavaScript string to a JavaScript string (UTF-8 in and out).
'use strict';

const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const kMaxTimesNative = 3.0;

// ---- The inputs of bench/inputs.cpp, byte for byte ----

function arrayText(head, count, digits, seed, oneLine) {
  const hex = '0123456789abcdef';
  const parts = [head];
  let state = seed >>> 0;
  for (let i = 0; i < count; ++i) {
    if (i % 16 === 0 && !oneLine) {
      let number = '';
      for (let d = 3; d >= 0; --d) number += hex[(i >>> (4 * d)) & 15];
      parts.push(`/* 0x${number} */ `);
    }
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    let value = '0x';
    for (let d = 0; d < digits; ++d) value += hex[(state >>> (4 * d + 8)) & 15];
    parts.push(value);
    if (i + 1 < count) parts.push(i % 16 === 15 && !oneLine ? ',\n  ' : ',');
  }
  parts.push(oneLine ? '};' : '};\n');
  return parts.join('');
}

function valuesFor(bytes, digits) {
  return Math.floor(bytes / (2 + digits + 1 + (3 + 13) / 16));
}

// Each conversion: its input, the bare call into the module (`put` copies a
// string into the module's memory) and the page's call through the API.
function convertLayout(from, to) {
  return {
    name: `${from}>${to}`,
    input(bytes) {
      const count = Math.floor(valuesFor(bytes, 2) / 64) * 64;
      return {layers: arrayText('tiles[] = {', count, 2, 1, false)};
    },
    bare(module, put, layers) {
      const f = put(from);
      const t = put(to);
      return () => module._spriteconv_convert_layout(layers.pointer, layers.size,
        f.pointer, f.size, t.pointer, t.size);
    },
    call: (api, input) => () => api.convertLayout(input.layers, from, to),
  };
}

const conversions = [
  {
    name: 'join',
    input(bytes) {
      const count = valuesFor(bytes, 2) & ~1;
      return {layers: arrayText('layer1[] = {', count, 2, 1, false)};
    },
    bare: (module, put, layers) => () => module._spriteconv_join(layers.pointer, layers.size),
    call: (api, input) => () => api.join(input.layers),
  },
  {
    name: 'planes',
    input(bytes) {
      const count = valuesFor(Math.floor(bytes / 2), 4);
      return {layers: arrayText('layer1[] = {', count, 4, 1, false) +
                      arrayText('layer2[] = {', count, 4, 2, false)};
    },
    bare: (module, put, layers) => () => module._spriteconv_interleave(
      layers.pointer, layers.size, 0, 0, 0),
    call: (api, input) => () => api.interleave(input.layers),
  },
  {
    name: 'planes+mask',
    input(bytes) {
      const count = valuesFor(Math.floor(bytes / 3), 2);
      return {layers: arrayText('sprite1[] = {', count, 2, 1, false) +
                      arrayText('sprite2[] = {', count, 2, 2, false),
              mask: arrayText('mask[] = {', count, 2, 3, false)};
    },
    bare(module, put, layers, input) {
      const mask = put(input.mask);
      return () => module._spriteconv_interleave(layers.pointer, layers.size,
        mask.pointer, mask.size, 1);
    },
    call: (api, input) => () => api.interleave(input.layers, input.mask),
  },
  convertLayout('nes', 'gb'),
  convertLayout('snes4', 'sms4'),
  {
    name: 'split',
    input(bytes) {
      return {layers: arrayText('sprite[] = {', valuesFor(bytes, 4), 4, 1, false)};
    },
    bare: (module, put, layers) => () => module._spriteconv_split(layers.pointer, layers.size),
    call: (api, input) => () => api.split(input.layers),
  },
];

const sizes = [{bytes: 1 << 20, label: '1MiB'}, {bytes: 16 << 20, label: '16MiB'}];

// ---- Timing ----

function median(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Milliseconds of CPU time (user and system) of this process so far.
function cpuTime() {
  const usage = process.cpuUsage();
  return (usage.user + usage.system) / 1000;
}

// Median CPU milliseconds of `run`, after one warm-up run: at least 7 runs
// and at least one second.
function time(run) {
  run();
  const times = [];
  const start = cpuTime();
  while (times.length < 7 || cpuTime() - start < 1000) {
    const t0 = cpuTime();
    run();
    times.push(cpuTime() - t0);
  }
  return median(times);
}

// The native conversion's median CPU time in milliseconds, from
// conversions_bench run for that one case.
function nativeTime(program, name) {
  if (!program) return undefined;
  const out = path.join(os.tmpdir(), `web_bench_${process.pid}.json`);
  execFileSync(program, [
    `--benchmark_filter=^${name.replace('+', '\\+')}$`,
    '--benchmark_repetitions=5', '--benchmark_report_aggregates_only=true',
    `--benchmark_out=${out}`, '--benchmark_out_format=json'], {stdio: 'ignore'});
  const json = JSON.parse(fs.readFileSync(out, 'utf8'));
  fs.unlinkSync(out);
  const scale = {ns: 1e-6, us: 1e-3, ms: 1, s: 1e3};
  const run = json.benchmarks.find((b) => b.aggregate_name === 'median');
  return run.cpu_time * scale[run.time_unit];
}

function format(ms) {
  if (ms === undefined) return '-';
  return ms < 1 ? `${(ms * 1000).toFixed(0)} us` : `${ms.toFixed(2)} ms`;
}

async function main() {
  const pageDir = path.resolve(process.argv[2] || 'build/web');
  const nativeProgram = process.argv[3];
  const factory = require(path.join(pageDir, 'spriteconv.js'));
  const SpriteconvApi = require(path.join(pageDir, 'spriteconv-api.js'));
  const module = await factory();
  const api = SpriteconvApi.create(module);
  const encoder = new TextEncoder();

  // Copies a string into the module's memory for the bare conversion.
  function putText(text) {
    const bytes = encoder.encode(text);
    const pointer = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, pointer);
    return {pointer, size: bytes.length};
  }

  console.log(`Node ${process.version}; median CPU time of at least 7 runs`);
  console.log(['conversion', 'size', 'native', 'wasm', 'x native', 'page',
    'x native'].map((h, i) => i < 2 ? h.padEnd(12) : h.padStart(10)).join(''));
  let missed = 0;
  for (const conversion of conversions) {
    for (const size of sizes) {
      const input = conversion.input(size.bytes);
      const copies = [];
      const put = (text) => {
        const copy = putText(text);
        copies.push(copy);
        return copy;
      };
      const bare = conversion.bare(module, put, put(input.layers), input);
      if (bare() !== 0) throw new Error(`${conversion.name} refused its input`);
      const call = conversion.call(api, input);
      if (call().result === undefined) throw new Error(`${conversion.name} refused`);

      const rounds = {native: [], wasm: [], page: []};
      for (let round = 0; round < 3; ++round) {
        rounds.native.push(nativeTime(nativeProgram, `${conversion.name}/convert/${size.label}`));
        rounds.wasm.push(time(() => { bare(); module._spriteconv_clear(); }));
        rounds.page.push(time(call));
      }
      const wasm = median(rounds.wasm);
      const page = median(rounds.page);
      const native = nativeProgram ? median(rounds.native) : undefined;
      for (const copy of copies) module._free(copy.pointer);

      const ratio = (t) => native ? `${(t / native).toFixed(2)}x` : '-';
      let verdict = '';
      if (native) {
        const ok = wasm / native <= kMaxTimesNative;
        if (!ok) ++missed;
        verdict = ok ? '  ok' : '  MISSED';
      }
      console.log(conversion.name.padEnd(12) + size.label.padEnd(12) +
        [format(native), format(wasm), ratio(wasm), format(page), ratio(page)]
          .map((s) => s.padStart(10)).join('') + verdict);
    }
  }
  console.log(!nativeProgram
    ? '\nNo native benchmark given: run through scripts/bench.sh to compare.'
    : `\nGoal: the WebAssembly conversion at most ${kMaxTimesNative}x the native one. ` +
      (missed ? 'Some goals MISSED.' : 'All goals met.'));
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
