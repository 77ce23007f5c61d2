// The page in Debian's Chromium, driven through its scripting interface
// (window.lintorra): folders in the origin-private file system stand in for
// the user's, and every output and backup must be the bytes lintorra-cli
// writes from the same files and settings.
//   node --test tests/page.test.mjs   with PAGE_DIR, NATIVE_CLI, CORPUS set
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { unzipSync } from "fflate";
import { filesBelow, openPage, opfsFiles, opfsFolder } from "./browser.mjs";

const pageDir = process.env.PAGE_DIR;
const nativeCli = process.env.NATIVE_CLI;
const corpus = process.env.CORPUS;

const work = mkdtempSync(join(tmpdir(), "lintorra-page-"));
let opened, browser, page;
const requestsAfterLoad = [];

// Every switch on; colours, widths and line types mapped, SXF ones among
// them; combination rows that match (as the comparison of the builds uses).
const settings = [
  "[JWW]",
  ...[1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => `C${n}=${(n % 9) + 1}`),
  "C3=110", "W1=25", "W7=140", "C266=2", "C267=1", "C270=33",
  ...[315, 316, 317, 318, 319, 320, 321, 322].map((n) => `C${n}=1`),
  "[JWW1]",
  "FL1=1", "CN1=0", "LN1=0", "CL1=4", "LT1=0", "WD1=-1",
  "FL2=1", "CN2=1", "LN2=0", "CL2=0", "LT2=2", "WD2=30",
  "FL3=1", "CN3=4", "LN3=1", "CL3=112", "LT3=33", "WD3=-1",
].join("\r\n") + "\r\n";

// The source folder: the real drawings and figures (when there), a cut
// drawing, a text named .jww, a file the run skips, and a subfolder.
function makeSource() {
  const src = join(work, "src");
  mkdirSync(join(src, "sub"), { recursive: true });
  const drawings = corpus && existsSync(corpus) ? Object.entries(filesBelow(corpus)).filter(([p]) => /\.jw[ws]$/i.test(p)) : [];
  for (const [p, bytes] of drawings) writeFileSync(join(src, p.split("/").pop()), bytes);
  const first = drawings.find(([p]) => /\.jww$/i.test(p));
  if (first) {
    writeFileSync(join(src, "cut.jww"), first[1].subarray(0, Math.floor(first[1].length / 2)));
    writeFileSync(join(src, "sub", "copy.jww"), first[1]);
    writeFileSync(join(src, "sub", "copy.jws"), first[1]);
  }
  writeFileSync(join(src, "text.jww"), "not a drawing\r\n");
  writeFileSync(join(src, "readme.txt"), "notes\r\n");
  writeFileSync(join(work, "all.set"), settings);
  return src;
}

function cliConvert(src, dest, mode, extra = []) {
  const r = spawnSync(nativeCli, ["convert", "--jobs", "1", "--mode", mode, "--settings", join(work, "all.set"), ...extra, src, dest]);
  assert.ok(r.status === 0 || r.status === 3, r.stderr.toString());
}

// Its JSON, whatever its exit code says of the files.
function cliJson(args) {
  return JSON.parse(spawnSync(nativeCli, args, { maxBuffer: 1 << 28 }).stdout.toString());
}

function assertSameFiles(actual, expected, what) {
  assert.deepEqual(Object.keys(actual).sort(), Object.keys(expected).sort(), `${what}: the same files`);
  for (const [p, bytes] of Object.entries(expected)) assert.ok(Buffer.compare(actual[p], bytes) === 0, `${what}: ${p} is byte-identical`);
}

let source;

before(async () => {
  assert.ok(pageDir && nativeCli, "PAGE_DIR and NATIVE_CLI must be set");
  source = makeSource();
  opened = await openPage(pageDir);
  page = opened.page;
  browser = opened.browser;
  page.on("request", (r) => {
    if (!/^(blob|data):/.test(r.url())) requestsAfterLoad.push(r.url());
  });
});

after(async () => {
  await opened?.close();
  rmSync(work, { recursive: true, force: true });
});

test("converts into a folder as lintorra-cli does, both modes, outputs and backups", async () => {
  const sourceFiles = filesBelow(source);
  // The destination already holds files of the same names.
  const existing = Object.fromEntries(Object.entries(sourceFiles).filter(([p]) => /^(cut|text)\.jww$|^sub\//.test(p) || p === Object.keys(sourceFiles)[0]));
  await opfsFolder(page, "src", sourceFiles);
  for (const mode of ["individual", "combination"]) {
    const dest = join(work, `cli-${mode}`);
    mkdirSync(dest);
    for (const [p, bytes] of Object.entries(existing)) {
      mkdirSync(join(dest, p, ".."), { recursive: true });
      writeFileSync(join(dest, p), bytes);
    }
    cliConvert(source, dest, mode, ["--recursive"]);
    await opfsFolder(page, `dest-${mode}`, existing);
    const summary = await page.evaluate(
      async (mode, settings) => {
        const root = await navigator.storage.getDirectory();
        const s = await lintorra.convert(await root.getDirectoryHandle("src"), await root.getDirectoryHandle(`dest-${mode}`), { settings, mode, recursive: true });
        return { ...s, zip: null };
      },
      mode,
      settings,
    );
    assertSameFiles(await opfsFiles(page, `dest-${mode}`), filesBelow(dest), mode);
    const failed = summary.listed.filter((o) => o.result === "failed").map((o) => [o.source, o.problem]);
    assert.deepEqual(failed, [["cut.jww", "incomplete"], ["text.jww", "not-recognised"], ["sub/copy.jws", "not-recognised"]]);
    assert.equal(summary.skipped, 1);
    assert.match(summary.status, /個のファイルを変換しました。（4個のファイルは変換できませんでした）/);
  }
});

test("hands the converted files back as one ZIP with the same names", async () => {
  const dest = join(work, "cli-zip");
  mkdirSync(dest);
  cliConvert(source, dest, "individual");
  const zip = await page.evaluate(async (settings) => {
    const root = await navigator.storage.getDirectory();
    const s = await lintorra.convert(await root.getDirectoryHandle("src"), "zip", { settings, mode: "individual", download: false });
    const bytes = new Uint8Array(await s.zip.arrayBuffer());
    let out = "";
    for (let i = 0; i < bytes.length; i += 0x8000) out += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(out);
  }, settings);
  const entries = unzipSync(Buffer.from(zip, "base64"));
  assertSameFiles(Object.fromEntries(Object.entries(entries).map(([p, b]) => [p, Buffer.from(b)])), filesBelow(dest), "zip");
});

test("the census and the dry run give the command line's numbers", async () => {
  const census = await page.evaluate(async () => {
    const root = await navigator.storage.getDirectory();
    return lintorra.census(await root.getDirectoryHandle("src"));
  });
  const cliCensus = cliJson(["pens", "--json", ...readdirSync(source).filter((n) => n !== "sub").sort().map((n) => join(source, n))]);
  const byName = (files, key) => Object.fromEntries(files.map((f) => [f[key].split("/").pop(), f]));
  const cliFiles = byName(cliCensus.files, "path");
  for (const f of census) {
    const c = cliFiles[f.path];
    assert.ok(c, f.path);
    // The page's rows carry the window's words beside the command line's keys.
    const pens = f.pens?.map(({ where_caption, kind_caption, ...rest }) => (assert.ok(where_caption && kind_caption), rest));
    assert.deepEqual([f.ok, f.problem, pens], [c.ok, c.problem, c.pens], f.path);
  }
  const dry = await page.evaluate(async (settings) => {
    const root = await navigator.storage.getDirectory();
    return lintorra.dryRun(await root.getDirectoryHandle("src"), null, { settings, mode: "individual" });
  }, settings);
  const cliDry = cliJson(["convert", "--dry-run", "--json", "--mode", "individual", "--settings", join(work, "all.set"), source, (mkdirSync(join(work, "empty"), { recursive: true }), join(work, "empty"))]);
  const cliEntries = byName(cliDry.files, "name");
  assert.equal(dry.length, cliDry.files.length);
  for (const e of dry) {
    const c = cliEntries[e.name];
    assert.deepEqual([e.outcome, e.problem, e.version, e.transitions, e.changes], [c.outcome, c.problem, c.version, c.transitions, c.changes], e.name);
  }
});

test("opened from disk, the one-file page loads and converts", async () => {
  const local = await browser.newPage();
  await local.goto(pathToFileURL(join(pageDir, "lintorra.html")).href, { waitUntil: "load" });
  await local.waitForFunction(() => !!globalThis.lintorra);
  const drawing = Object.entries(filesBelow(source)).find(([p]) => /\.jww$/.test(p) && !/cut|text/.test(p));
  const result = await local.evaluate(
    async (name, b64, settings) => {
      const file = new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name);
      const folder = lintorra.folderOfFiles("in", [{ path: name, file }]);
      const s = await lintorra.convert(folder, "zip", { settings, download: false });
      return { converted: s.converted, size: s.zip.size, status: s.status };
    },
    drawing[0],
    drawing[1].toString("base64"),
    settings,
  );
  assert.equal(result.converted, 1);
  assert.ok(result.size > 0);
  await local.close();
});

// The share of pixels of two PNGs (base64) that differ by more than a
// quarter of the colour range in some channel, worked out in the page.
async function farPixels(a, b) {
  return page.evaluate(async (a, b) => {
    const pixels = async (b64) => {
      const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))]));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = canvas.getContext("2d");
      ctx.drawImage(bitmap, 0, 0);
      return ctx.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    if (p.width !== q.width || p.height !== q.height) return { size: [p.width, p.height, q.width, q.height] };
    let far = 0;
    for (let i = 0; i < p.data.length; i += 4)
      if (Math.max(...[0, 1, 2].map((c) => Math.abs(p.data[i + c] - q.data[i + c]))) > 64) far++;
    return { far: far / (p.width * p.height) };
  }, a, b);
}

// Every real drawing and figure, drawn whole 800 pixels wide by the canvas
// and by lintorra-cli render (QPainter): at most 2 % of the pixels differ
// by more than a quarter of the colour range.
test("the canvas draws the drawings as the window's painter does", async () => {
  const drawings = Object.entries(filesBelow(source)).filter(([p]) => /\.jw[ws]$/i.test(p) && !/cut|text|\//.test(p));
  for (const [name, bytes] of drawings) {
    const png = join(work, "native.png");
    const r = spawnSync(nativeCli, ["render", "--width", "800", join(source, name), png]);
    assert.equal(r.status, 0, r.stderr.toString());
    const native = readFileSync(png);
    const height = native.readUInt32BE(20);
    const canvas = await page.evaluate(async (name, b64, height) => {
      const file = new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name);
      const blob = await lintorra.picture(name, file, { width: 800, height });
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let s = "";
      for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(s);
    }, name, bytes.toString("base64"), height);
    const d = await farPixels(canvas, native.toString("base64"));
    // The two rasterisers antialias and shape text each their own way.
    assert.ok(d.far <= 0.02, `${name}: ${JSON.stringify(d)} of the pixels differ by more than a quarter`);
  }
});

// 変換設定 as the user meets it: full-width digits read as numbers, a value
// out of range named with its place, and what OK keeps is the settings file
// the command line reads.
test("the settings dialog checks and keeps what is typed as the window does", async () => {
  await page.evaluate(() => localStorage.clear());
  await page.click("#settings");
  await page.waitForSelector("dialog.settings-dialog");
  // Row 2 of the colour grid: its colour and its width.
  const inputs = await page.$$("dialog.settings-dialog .grids > div:first-child tbody tr:nth-child(2) input");
  const retype = async (input, text) => {
    await input.evaluate((e) => (e.value = ""));
    await input.type(text);
  };
  await retype(inputs[0], "３");
  await retype(inputs[1], "30001");
  const ok = async () => {
    const buttons = await page.$$("dialog.settings-dialog .buttons button");
    await buttons[2].click();
  };
  await ok();
  await page.waitForFunction(() => document.querySelector("dialog.settings-dialog .fault").textContent);
  const fault = await page.$eval("dialog.settings-dialog .fault", (e) => e.textContent);
  assert.equal(fault, "線色・線幅設定 2行目 線幅: -1～30000 の整数を入力して下さい");
  await retype(inputs[1], "５０");
  await ok();
  await page.waitForFunction(() => !document.querySelector("dialog.settings-dialog"), { timeout: 5000 }).catch(async () => {
    assert.fail(await page.$eval("dialog.settings-dialog .fault", (e) => e.textContent));
  });
  const stored = await page.evaluate(() => localStorage.getItem("lintorra.settings"));
  assert.match(stored, /\r\nC2=3\r\n/);
  assert.match(stored, /\r\nW2=50\r\n/);
  // A width raises the version: the note of it comes once the page has
  // shown the mode, after the dialog has gone.
  await page.waitForSelector("dialog[open] p.message");
  await page.evaluate(() => document.querySelectorAll("dialog[open]").forEach((d) => d.close()));
});

// An office standard opened from a file keeps its pen table and layers
// through the dialog's OK, though the dialog has no fields for them.
test("the settings dialog keeps a standard's pen table and layers", async () => {
  const standard = join(work, "standard.set");
  writeFileSync(standard, "\ufeff[JWW]\r\nC1=2\r\n[PenTable]\r\nPrtWidth3=25\r\n[Layers]\r\nRow2=0-8\r\n");
  // A message left open by what came before (the note of a raised version).
  await page.evaluate(() => document.querySelectorAll("dialog[open]").forEach((d) => d.close()));
  await page.click("#settings");
  await page.waitForSelector("dialog.settings-dialog");
  const input = await page.$("dialog.settings-dialog input[type=file]");
  await input.uploadFile(standard);
  await page.waitForFunction(
    () => document.querySelector("dialog.settings-dialog .grids > div:first-child tbody tr:nth-child(1) input").value === "2",
  );
  // The layer fields show what the file holds and take what is typed; one
  // that names no layers is refused with the core's message, its field focused.
  const layerFields = await page.$$("dialog.settings-dialog input.layers");
  assert.equal(layerFields.length, 11);
  assert.equal(await layerFields[2].evaluate((f) => f.value), "0-8");
  await layerFields[0].type('"寸法*"');
  await (await page.$$("dialog.settings-dialog .tabs button"))[1].click();
  await layerFields[5].type("0-");
  const buttons = await page.$$("dialog.settings-dialog .buttons button");
  await buttons[2].click();
  await page.waitForFunction(() => document.activeElement?.classList.contains("layers"));
  assert.equal(await page.evaluate(() => [...document.querySelectorAll("dialog.settings-dialog input.layers")].indexOf(document.activeElement)), 5);
  assert.match(await page.$eval("dialog.settings-dialog .fault", (p) => p.textContent), /^組合せ変換 5行目 対象レイヤ: /);
  await layerFields[5].evaluate((f) => (f.value = "2-*"));
  await buttons[2].click();
  await page.waitForFunction(() => !document.querySelector("dialog.settings-dialog"));
  const stored = await page.evaluate(() => localStorage.getItem("lintorra.settings"));
  assert.match(stored, /\r\n\[PenTable\]\r\nPrtWidth3=25\r\n\[Layers\]\r\nIndividual="寸法\*"\r\nRow2=0-8\r\nRow5=2-\*\r\n$/);
});

test("makes no network request after it has loaded", () => {
  assert.deepEqual(requestsAfterLoad, []);
});
