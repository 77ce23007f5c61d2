// Builds the page from the core's module (scripts/web builds it first):
//   node build.mjs CORE_MODULE OUT_DIR
// OUT_DIR/lintorra.html holds everything, for opening from disk or a share;
// OUT_DIR/site/ is the same page as index.html with its script beside it,
// for a static web host.
import { build } from "esbuild";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const [core, out] = process.argv.slice(2).map((p) => resolve(p));
if (!core || !out) {
  console.error("usage: node build.mjs CORE_MODULE OUT_DIR");
  process.exit(2);
}

const common = { bundle: true, write: false, minify: true, target: "chrome110", logLevel: "warning", alias: { "lintorra-core": core },
  // The module also runs under node (the tests), where it asks for these.
  external: ["fs", "path"] };
// The worker runs from a blob URL (a file:// page may start no other), so
// it is one classic script with the core inside.
const worker = await build({
  ...common,
  entryPoints: [join(here, "src/worker.ts")],
  format: "iife",
  // The core locates nothing: its WebAssembly is inside it.
  define: { "import.meta.url": "\"\"" },
});
const main = await build({
  ...common,
  entryPoints: [join(here, "src/main.ts")],
  format: "iife",
  define: { WORKER_SOURCE: JSON.stringify(worker.outputFiles[0].text) },
});
const script = main.outputFiles[0].text.replaceAll("</script", "<\\/script");
const style = readFileSync(join(here, "src/style.css"), "utf8");
const page = readFileSync(join(here, "index.html"), "utf8").replace("/*STYLE*/", () => style);

mkdirSync(join(out, "site"), { recursive: true });
writeFileSync(join(out, "lintorra.html"), page.replace("/*SCRIPT*/", () => script));
writeFileSync(join(out, "site/index.html"), page.replace("<script>/*SCRIPT*/</script>", '<script src="lintorra.js"></script>'));
writeFileSync(join(out, "site/lintorra.js"), script);
