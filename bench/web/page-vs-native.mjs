// The page against lintorra-cli in the same run: the real drawings and
// figures, copied COPIES times into one folder, converted by the page in
// Chromium (into a folder of the origin-private file system, each output
// read back and compared) and by the native command line with as many
// workers as the page has (into a folder on disk, each output synced); and
// the page's start: from navigation until its first core answers. The page
// also converts the same files from memory into a ZIP, which shows what the
// browser's file system costs.
//   node bench/web/page-vs-native.mjs PAGE_DIR NATIVE_CLI CORPUS [COPIES]
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { cpus, tmpdir } from "node:os";
import { join } from "node:path";
import { filesBelow, openPage, opfsFolder } from "../../web/page/tests/browser.mjs";

const [pageDir, cli, corpus, copiesArg] = process.argv.slice(2);
const copies = Number(copiesArg ?? 10);
const work = mkdtempSync(join(tmpdir(), "lintorra-bench-"));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const files = {};
for (const [p, bytes] of Object.entries(filesBelow(corpus)).filter(([p]) => /\.jw[ws]$/i.test(p)))
  for (let i = 0; i < copies; i++) files[`${String(i).padStart(2, "0")}-${p.split("/").pop()}`] = bytes;
const src = join(work, "src");
mkdirSync(src);
for (const [name, bytes] of Object.entries(files)) writeFileSync(join(src, name), bytes);
const settings = "[JWW]\r\nC1=104\r\nC5=2\r\nC3=109\r\nW2=35\r\n";
writeFileSync(join(work, "b.set"), settings);
const megabytes = Object.values(files).reduce((n, b) => n + b.length, 0) / 1e6;

const { page, close } = await openPage(pageDir);
const workers = await page.evaluate(() => navigator.hardwareConcurrency);
const starts = [];
for (let i = 0; i < 5; i++) {
  await page.reload({ waitUntil: "load" });
  starts.push(await page.evaluate(async () => (await lintorra.version(), performance.now())));
}
await opfsFolder(page, "src", files);
const pageRuns = [];
const memoryRuns = [];
const nativeRuns = [];
for (let run = 0; run < 3; run++) {
  await opfsFolder(page, "dest", {});
  pageRuns.push(
    await page.evaluate(async (settings) => {
      const root = await navigator.storage.getDirectory();
      const t = performance.now();
      const s = await lintorra.convert(await root.getDirectoryHandle("src"), await root.getDirectoryHandle("dest"), { settings });
      if (s.converted !== s.files) throw new Error(s.status);
      return performance.now() - t;
    }, settings),
  );
  // The same files from memory into a ZIP: the conversion without the
  // browser's file system.
  memoryRuns.push(
    await page.evaluate(async (settings) => {
      const root = await navigator.storage.getDirectory();
      const files = [];
      for await (const [path, handle] of (await root.getDirectoryHandle("src")).entries()) files.push({ path, file: new File([await (await handle.getFile()).arrayBuffer()], path) });
      const t = performance.now();
      const s = await lintorra.convert(lintorra.folderOfFiles("src", files), "zip", { settings, download: false });
      if (s.converted !== s.files) throw new Error(s.status);
      return performance.now() - t;
    }, settings),
  );
  const dest = join(work, `dest${run}`);
  mkdirSync(dest);
  const t = performance.now();
  const r = spawnSync(cli, ["convert", "--jobs", String(workers), "--settings", join(work, "b.set"), src, dest]);
  nativeRuns.push(performance.now() - t);
  if (r.status !== 0) throw new Error(r.stderr.toString());
}
await close();
rmSync(work, { recursive: true, force: true });

console.log(`machine: ${cpus().length} cores, ${cpus()[0].model}; page workers: ${workers}`);
console.log(`${Object.keys(files).length} files, ${megabytes.toFixed(1)} MB (median of 3 runs)`);
console.log(`page:   ${median(pageRuns).toFixed(0)} ms`);
console.log(`native: ${median(nativeRuns).toFixed(0)} ms (--jobs ${workers}, the process included)`);
console.log(`page / native: ${(median(pageRuns) / median(nativeRuns)).toFixed(2)} x`);
console.log(`page, the files in memory into a ZIP: ${median(memoryRuns).toFixed(0)} ms, ${(median(memoryRuns) / median(nativeRuns)).toFixed(2)} x`);
console.log(`page start to its first core answer: ${median(starts).toFixed(0)} ms (median of 5 loads)`);
