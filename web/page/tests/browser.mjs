// The page served from its folder form on a local port and opened in
// Debian's Chromium, with folders of the origin-private file system
// standing in for the user's: for the page's tests and its screenshots.
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { join, relative } from "node:path";
import puppeteer from "puppeteer-core";

/** The files below a folder of this machine: {path: Buffer}. */
export function filesBelow(dir) {
  const out = {};
  const walk = (d) => {
    for (const name of readdirSync(d)) {
      const p = join(d, name);
      if (statSync(p).isDirectory()) walk(p);
      else out[relative(dir, p)] = readFileSync(p);
    }
  };
  if (existsSync(dir)) walk(dir);
  return out;
}

export async function openPage(pageDir, { width = 1280, height = 800 } = {}) {
  const server = createServer((req, res) => {
    const file = join(pageDir, "site", decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/$/, "/index.html"));
    if (!existsSync(file)) return res.writeHead(404).end();
    res.writeHead(200, { "content-type": file.endsWith(".js") ? "text/javascript" : "text/html" }).end(readFileSync(file));
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--lang=ja"],
    defaultViewport: { width, height },
  });
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: "load" });
  await page.waitForFunction(() => !!globalThis.lintorra);
  return {
    browser,
    page,
    async close() {
      await browser.close();
      server.close();
    },
  };
}

const base64 = (files) => Object.fromEntries(Object.entries(files).map(([p, b]) => [p, Buffer.from(b).toString("base64")]));

/** Makes a fresh folder of the origin-private file system holding {path: bytes}. */
export async function opfsFolder(page, name, files) {
  await page.evaluate(
    async (name, files) => {
      const root = await navigator.storage.getDirectory();
      await root.removeEntry(name, { recursive: true }).catch(() => {});
      const dir = await root.getDirectoryHandle(name, { create: true });
      for (const [path, b64] of Object.entries(files)) {
        const parts = path.split("/");
        let folder = dir;
        for (const part of parts.slice(0, -1)) folder = await folder.getDirectoryHandle(part, { create: true });
        const w = await (await folder.getFileHandle(parts.at(-1), { create: true })).createWritable();
        await w.write(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
        await w.close();
      }
    },
    name,
    base64(files),
  );
}

/** The files of a folder of the origin-private file system: {path: Buffer}. */
export async function opfsFiles(page, name) {
  const files = await page.evaluate(async (name) => {
    const out = {};
    const walk = async (dir, prefix) => {
      for await (const [n, h] of dir.entries()) {
        if (h.kind === "directory") await walk(h, prefix + n + "/");
        else {
          const bytes = new Uint8Array(await (await h.getFile()).arrayBuffer());
          let s = "";
          for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
          out[prefix + n] = btoa(s);
        }
      }
    };
    await walk(await (await navigator.storage.getDirectory()).getDirectoryHandle(name), "");
    return out;
  }, name);
  return Object.fromEntries(Object.entries(files).map(([p, b]) => [p, Buffer.from(b, "base64")]));
}
