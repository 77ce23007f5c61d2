// The README's pictures of the page, taken in Debian's Chromium with the
// real drawings of ../shared/corpus in folders of the origin-private file
// system:   node screenshots.mjs PAGE_DIR CORPUS OUT_DIR
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { filesBelow, openPage, opfsFolder } from "./tests/browser.mjs";

const [pageDir, corpus, out] = process.argv.slice(2);
if (!out) {
  console.error("usage: node screenshots.mjs PAGE_DIR CORPUS OUT_DIR");
  process.exit(2);
}
mkdirSync(out, { recursive: true });
const { page, close } = await openPage(pageDir, { width: 1280, height: 760 });
page.on("pageerror", (e) => console.error("page error:", e.message));
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const shot = async (name) => {
  await pause(400);
  await page.screenshot({ path: join(out, name) });
  console.log(join(out, name));
};

const drawings = Object.fromEntries(
  Object.entries(filesBelow(corpus))
    .filter(([p]) => /\.jw[ws]$/i.test(p))
    .map(([p, b]) => [p.split("/").pop(), b]),
);
await opfsFolder(page, "図面", drawings);
// The destination holds an earlier output: the run backs it up.
await opfsFolder(page, "変換後", { "木造平面例.jww": drawings["木造平面例.jww"] });
// The cyan pens blue, the magenta ones black, the green ones pink; black lines 0.35 mm.
await page.evaluate(() => localStorage.setItem("lintorra.settings", "[JWW]\r\nC1=104\r\nC5=2\r\nC3=109\r\nW2=35\r\n"));
await page.reload({ waitUntil: "load" });
await page.waitForFunction(() => !!globalThis.lintorra);
await page.evaluate(async () => {
  const root = await navigator.storage.getDirectory();
  await lintorra.showFolders(await root.getDirectoryHandle("図面"), await root.getDirectoryHandle("変換後"));
});
await page.waitForFunction(() => document.querySelectorAll("#files tbody tr").length > 20);

const row = async (name) => (await page.$$(`#files tbody tr`)).find(async (r) => (await r.evaluate((e) => e.dataset.path)) === name);
const clickRow = async (name, modifiers = []) => {
  const handle = await page.evaluateHandle((n) => [...document.querySelectorAll("#files tbody tr")].find((r) => r.dataset.path === n), name);
  for (const m of modifiers) await page.keyboard.down(m);
  await handle.asElement().click();
  for (const m of modifiers) await page.keyboard.up(m);
};
void row;
await clickRow("木造平面例.jww");
await page.waitForFunction(() => document.querySelector("#preview-canvas").width > 10);
await shot("web-page.png");
await page.click("#after");
await pause(800);
await shot("web-preview-after.png");

await page.click("#settings");
await page.waitForSelector("dialog.settings-dialog");
await shot("web-settings.png");
await page.keyboard.press("Escape");

await page.click("#select-all");
await page.click("#dry-run");
await page.waitForSelector("dialog");
await shot("web-dry-run.png");
await page.keyboard.press("Escape");

await page.click("#pens");
await page.waitForSelector("dialog");
await shot("web-pens.png");
await page.keyboard.press("Escape");

await page.click("#convert");
await page.waitForFunction(() => document.querySelector("dialog h2")?.textContent === "変換結果" || document.querySelector("dialog .message"));
await shot("web-results.png");
await close();
