// The module converts thousands of files one after the other without its
// memory growing: each document is freed when its work is done.
//   node --no-experimental-fetch core-memory.mjs lintorra-core.mjs DRAWING [COUNT]
import fs from 'fs';
import { createRequire } from 'module';
import path from 'path';

// Emscripten's ES module for node expects these of a CommonJS script.
globalThis.require = createRequire(import.meta.url);
globalThis.__dirname = path.dirname(path.resolve(process.argv[2]));
const { default: createLintorraCore } = await import(path.resolve(process.argv[2]));
const core = await createLintorraCore();
const bytes = fs.readFileSync(process.argv[3]);
const count = Number(process.argv[4] || 10000);
const settings = '[JWW]\r\nC2=3\r\nW1=25\r\nC317=1\r\n';
const name = path.basename(process.argv[3]);

function convertOnce() {
  const result = core.convert(name, bytes, settings, '', true, name, 'out/' + name, '');
  if (!result.bytes) throw new Error('not converted: ' + result.json);
}
// The first files bring the memory to what one conversion needs.
for (let i = 0; i < 20; i++) convertOnce();
const settled = core.HEAP8.length;
for (let i = 0; i < count; i++) convertOnce();
const after = core.HEAP8.length;
console.log(`${count} conversions of ${name}: memory ${settled} -> ${after} bytes`);
process.exit(after === settled ? 0 : 1);
