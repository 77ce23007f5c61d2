// The page: the window's workflow over the user's folders. Every action
// goes through the scripting interface (api.ts), which the page also
// offers as window.lintorra.
import { LintorraApi, type FileRow, type RunSettings, type Source } from "./api";
import type { SourceFolder } from "./folders";
import { folderOfDrop, folderOfHandle, folderOfInput } from "./folders";
import { get as getStored, set as setStored } from "idb-keyval";
import { CorePool } from "./pool";
import { PreviewPane } from "./preview";
import { texts } from "./texts";
import { message, showCensus, showDryRun, showResults } from "./dialogs";
import { settingsDialog } from "./settings-dialog";

declare const WORKER_SOURCE: string;
declare global {
  interface Window {
    showDirectoryPicker(options?: { id?: string; mode?: "read" | "readwrite" }): Promise<FileSystemDirectoryHandle>;
  }
  interface FileSystemHandle {
    requestPermission?(options: { mode: "read" | "readwrite" }): Promise<PermissionState>;
  }
}

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;

const workerUrl = URL.createObjectURL(new Blob([WORKER_SOURCE], { type: "text/javascript" }));
// One core per processor, at most eight: each holds a drawing of its own,
// and a large one takes a few hundred megabytes.
const pool = new CorePool(workerUrl, Math.min(navigator.hardwareConcurrency || 2, 8));

function download(blob: Blob, name: string): void {
  const a = document.createElement("a");
  a.href = URL.createObjectURL(blob);
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 60_000);
}

const api = new LintorraApi(pool, download, workerUrl);
const preview = new PreviewPane(workerUrl, $("preview-canvas"), $("preview-note"), () => ({
  text: stored.settings,
  mode: stored.mode,
  converted: ($("after") as HTMLInputElement).checked,
}));
(globalThis as unknown as { lintorra: LintorraApi }).lintorra = api;

const stored = {
  get settings(): string {
    return localStorage.getItem("lintorra.settings") ?? "[JWW]\r\n";
  },
  set settings(text: string) {
    localStorage.setItem("lintorra.settings", text);
  },
  get mode(): string {
    return localStorage.getItem("lintorra.mode") ?? "";
  },
  set mode(mode: string) {
    localStorage.setItem("lintorra.mode", mode);
  },
};

const state = {
  source: null as SourceFolder | null,
  sourceHandle: null as FileSystemDirectoryHandle | null,
  destination: null as FileSystemDirectoryHandle | null,
  rows: [] as FileRow[],
  shown: [] as FileRow[],
  selected: new Set<string>(),
  anchor: -1,
  sort: { column: 0, ascending: true },
  running: false,
  stop: false,
};

function setStatus(text: string): void {
  $("status").textContent = text;
}

// ---- The file list ----

const sortKeys: ((r: FileRow) => string | number)[] = [
  (r) => r.path,
  (r) => r.type,
  (r) => r.memo,
  (r) => r.modified,
  (r) => r.size,
  (r) => r.version,
];

function timeText(ms: number): string {
  const d = new Date(ms);
  const p = (n: number) => String(n).padStart(2, "0");
  return `${d.getFullYear()}/${p(d.getMonth() + 1)}/${p(d.getDate())} ${p(d.getHours())}:${p(d.getMinutes())}:${p(d.getSeconds())}`;
}

function renderList(): void {
  const type = ($("file-type") as HTMLSelectElement).value;
  const filter = ($("filter") as HTMLInputElement).value.trim().toLowerCase();
  state.shown = state.rows.filter(
    (r) => (!type || r.type.startsWith(type)) && (!filter || (r.path + " " + r.memo).toLowerCase().includes(filter)),
  );
  if (state.sort.column > 0 || !state.sort.ascending) {
    const key = sortKeys[state.sort.column];
    const sign = state.sort.ascending ? 1 : -1;
    state.shown = [...state.shown].sort((a, b) => (key(a) < key(b) ? -sign : key(a) > key(b) ? sign : 0));
  }
  const body = document.createElement("tbody");
  for (const r of state.shown) {
    const tr = body.insertRow();
    tr.dataset.path = r.path;
    if (state.selected.has(r.path)) tr.classList.add("selected");
    for (const text of [r.path, r.type, r.memo, timeText(r.modified), r.size.toLocaleString(), r.version]) tr.insertCell().textContent = text;
  }
  $("files").querySelector("tbody")!.replaceWith(body);
  document.querySelectorAll("#files th").forEach((th, i) => {
    th.classList.toggle("sorted", i === state.sort.column);
    th.classList.toggle("descending", i === state.sort.column && !state.sort.ascending);
  });
  $("selection").textContent = state.selected.size ? `${state.selected.size} / ${state.shown.length}` : `${state.shown.length}`;
}

async function refreshList(): Promise<void> {
  if (!state.source) return setStatus(texts.noSource);
  setStatus(texts.searching);
  state.rows = await api.list(state.source, { recursive: recursive() });
  const paths = new Set(state.rows.map((r) => r.path));
  state.selected = new Set([...state.selected].filter((p) => paths.has(p)));
  renderList();
  setStatus(texts.searched(state.rows.length));
}

function recursive(): boolean {
  return ($("recursive") as HTMLInputElement).checked;
}

function onRowClick(event: MouseEvent): void {
  const tr = (event.target as HTMLElement).closest("tr");
  if (!tr?.dataset.path) return;
  const index = state.shown.findIndex((r) => r.path === tr.dataset.path);
  if (event.shiftKey && state.anchor >= 0) {
    const [from, to] = [Math.min(state.anchor, index), Math.max(state.anchor, index)];
    if (!event.ctrlKey) state.selected.clear();
    for (let i = from; i <= to; i++) state.selected.add(state.shown[i].path);
  } else if (event.ctrlKey || event.metaKey) {
    if (!state.selected.delete(tr.dataset.path)) state.selected.add(tr.dataset.path);
    state.anchor = index;
  } else {
    state.selected = new Set([tr.dataset.path]);
    state.anchor = index;
  }
  renderList();
  const single = state.selected.size === 1 ? state.rows.find((r) => state.selected.has(r.path)) : undefined;
  void preview.show(single?.file ?? null);
}

// ---- Folders ----

async function setSource(folder: SourceFolder, handle: FileSystemDirectoryHandle | null): Promise<void> {
  state.source = folder;
  state.sourceHandle = handle;
  state.selected.clear();
  void preview.show(null);
  $("source-name").textContent = folder.name;
  await refreshList();
}

async function pickSource(): Promise<void> {
  if ("showDirectoryPicker" in window) {
    const dir = await window.showDirectoryPicker({ id: "lintorra-source", mode: "read" }).catch(() => null);
    if (!dir) return;
    void setStored("lintorra.source", dir).catch(() => {});
    $("reopen").hidden = true;
    await setSource(folderOfHandle(dir), dir);
  } else {
    ($("source-input") as HTMLInputElement).click();
  }
}

function setDestination(dir: FileSystemDirectoryHandle | null): void {
  state.destination = dir;
  $("destination-name").textContent = dir?.name ?? "";
  if (dir) void setStored("lintorra.destination", dir).catch(() => {});
}

/** The folders of the last visit: the browser asks the user again before the page may read them. */
async function reopenFolders(): Promise<void> {
  const [source, destination] = await Promise.all([
    getStored<FileSystemDirectoryHandle>("lintorra.source").catch(() => undefined),
    getStored<FileSystemDirectoryHandle>("lintorra.destination").catch(() => undefined),
  ]);
  if (destination) {
    state.destination = destination;
    $("destination-name").textContent = destination.name;
  }
  if (!source) return;
  $("source-name").textContent = source.name;
  const reopen = $("reopen");
  reopen.hidden = false;
  reopen.onclick = async () => {
    const mode = { mode: "readwrite" as const };
    const granted = (await source.requestPermission?.({ mode: "read" })) === "granted";
    if (destination) await destination.requestPermission?.(mode).catch(() => {});
    reopen.hidden = true;
    if (granted) await setSource(folderOfHandle(source), source);
  };
}

async function pickDestination(): Promise<void> {
  const dir = await window.showDirectoryPicker({ id: "lintorra-destination", mode: "readwrite" }).catch(() => null);
  if (dir) setDestination(dir);
}

// ---- Runs ----

function selectedPaths(): string[] {
  return state.shown.filter((r) => state.selected.has(r.path)).map((r) => r.path);
}

function progress(done: number, total: number): void {
  $("progress").textContent = `${done} / ${total}`;
}

async function running<T>(work: () => Promise<T>): Promise<T | undefined> {
  state.running = true;
  state.stop = false;
  document.body.classList.add("running");
  try {
    return await work();
  } catch (error) {
    message(error instanceof Error ? error.message : String(error));
    return undefined;
  } finally {
    state.running = false;
    document.body.classList.remove("running");
    $("progress").textContent = "";
  }
}

function checkedSelection(): string[] | null {
  if (!state.source) {
    message(texts.noSource);
    return null;
  }
  const names = selectedPaths();
  if (!names.length) {
    message(texts.noFile);
    return null;
  }
  return names;
}

// The picked folder (its handle where there is one) and what a run of the
// selected files takes.
function source(): Source {
  return state.sourceHandle ?? state.source!;
}

function runSettings(names: string[]): RunSettings {
  return { settings: stored.settings, mode: stored.mode, recursive: recursive(), names, onProgress: progress, stopped: () => state.stop };
}

async function convert(): Promise<void> {
  const names = checkedSelection();
  if (!names) return;
  if (api.mode === "folder" && !state.destination) return message(texts.noDestination);
  await running(async () => {
    const summary = await api.convert(source(), api.mode === "folder" ? state.destination! : "zip", runSettings(names));
    setStatus(summary.status + (summary.stopped ? texts.stopped : ""));
    if (summary.listed.length) showResults(summary.listed, () => api.resultsCsv(summary.listed).then((b) => download(b, "変換結果.csv")));
    else message(summary.status);
    if (api.mode === "folder") await refreshList();
  });
}

async function census(): Promise<void> {
  const names = checkedSelection();
  if (!names) return;
  const files = await running(() => api.census(source(), runSettings(names)));
  if (files) showCensus(files);
}

async function dryRun(): Promise<void> {
  const names = checkedSelection();
  if (!names) return;
  const entries = await running(() => api.dryRun(source(), state.destination, runSettings(names)));
  if (entries) showDryRun(entries);
}

async function settings(): Promise<void> {
  const result = await settingsDialog(pool, stored.settings, stored.mode, download);
  if (!result) return;
  // The dialog's page is the mode, and the text holds it.
  stored.settings = result.text;
  stored.mode = "";
  await showMode();
  if (result.notice) message(result.notice);
  if (($("after") as HTMLInputElement).checked) await preview.reload();
}

async function showMode(): Promise<void> {
  const info = await api.settingsInfo(stored.settings, stored.mode);
  $("mode").textContent = info.ok ? (info.mode === "combination" ? "組合せ変換" : "個別変換") : "";
}

// ---- Start ----

function start(): void {
  api.onFolders = async (source, destination) => {
    setDestination(destination);
    await setSource(folderOfHandle(source), source);
  };
  $("mode-note").textContent = (api.mode === "folder" ? texts.folderMode : texts.zipMode) + " " + texts.local;
  document.body.classList.add(api.mode === "folder" ? "folder-mode" : "zip-mode");
  const types = $("file-type") as HTMLSelectElement;
  for (const [caption, value] of texts.fileTypes) types.add(new Option(caption, value));
  $("files").querySelector("thead tr")!.replaceChildren(...texts.columns.map((c) => Object.assign(document.createElement("th"), { textContent: c })));
  document.querySelectorAll("#files th").forEach((th, i) =>
    th.addEventListener("click", () => {
      state.sort = { column: i, ascending: state.sort.column === i ? !state.sort.ascending : true };
      renderList();
    }),
  );
  $("files").addEventListener("click", onRowClick);
  $("select-all").addEventListener("click", () => {
    state.selected = new Set(state.shown.map((r) => r.path));
    renderList();
  });
  types.addEventListener("change", renderList);
  $("filter").addEventListener("input", renderList);
  $("recursive").addEventListener("change", () => void refreshList());
  $("pick-source").addEventListener("click", () => void pickSource());
  $("pick-destination").addEventListener("click", () => void pickDestination());
  $("source-input").addEventListener("change", (e) => {
    const list = (e.target as HTMLInputElement).files;
    if (list?.length) void setSource(folderOfInput(list), null);
  });
  $("settings").addEventListener("click", () => void settings());
  $("pens").addEventListener("click", () => void census());
  $("dry-run").addEventListener("click", () => void dryRun());
  $("convert").addEventListener("click", () => void convert());
  $("stop").addEventListener("click", () => (state.stop = true));
  for (const id of ["before", "after"]) $(id).addEventListener("change", () => void preview.reload());
  $("fit").addEventListener("click", () => preview.showAll());
  document.addEventListener("dragover", (e) => e.preventDefault());
  document.addEventListener("drop", async (e) => {
    e.preventDefault();
    const dropped = e.dataTransfer ? await folderOfDrop(e.dataTransfer) : null;
    if (dropped) await setSource(dropped.folder, dropped.handle);
  });
  void api.version().then((v) => ($("version").textContent = "Ver." + v));
  void showMode();
  setStatus(texts.noSource);
  if (api.mode === "folder") void reopenFolders();
}

start();
