// The corpus loaded, converted and saved with the read-back check by the
// WebAssembly module, file after file, as the web page does it: the figure
// bench/web-vs-native sets against the native one.
//   node --no-experimental-fetch corpus-memory.mjs lintorra-core.mjs CORPUS [PASSES]
import fs from 'fs';
import { createRequire } from 'module';
import path from 'path';
import { performance } from 'perf_hooks';

// Emscripten's ES module for node expects these of a CommonJS script.
globalThis.require = createRequire(import.meta.url);
globalThis.__dirname = path.dirname(path.resolve(process.argv[2]));
const { default: createLintorraCore } = await import(path.resolve(process.argv[2]));
const core = await createLintorraCore();
const passes = Math.max(1, Number(process.argv[4] || 5));
// What the native side converts with.
const settings = '[JWW]\r\nC2=3\r\nW1=25\r\nC317=1\r\n';

function corpusFiles(folder) {
  return fs.readdirSync(folder, { withFileTypes: true, recursive: false }).flatMap((entry) => {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) return corpusFiles(full);
    return /\.(jww|jws)$/i.test(entry.name) ? [{ name: entry.name, bytes: fs.readFileSync(full) }] : [];
  });
}

const files = corpusFiles(process.argv[3]);
const times = [];
for (let pass = 0; pass < passes; pass++) {
  const start = performance.now();
  for (const file of files) {
    const result = core.convert(file.name, file.bytes, settings, '', true, file.name, file.name, '');
    if (!result.bytes) throw new Error(`${file.name} not converted: ${result.json}`);
  }
  times.push(performance.now() - start);
}
const first = times[0];
times.sort((a, b) => a - b);
const megabytes = files.reduce((sum, f) => sum + f.bytes.length, 0) / 1e6;
console.log(`webassembly: ${files.length} files, ${megabytes.toFixed(1)} MB: ` +
            `first pass ${first.toFixed(1)} ms, ${times[times.length >> 1].toFixed(1)} ms a pass (median of ${passes})`);
