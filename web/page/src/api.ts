// The page's scripting interface (window.lintorra): what the buttons do,
// given folder handles and a settings file's text. The page's own buttons
// go through it too.
import type { Outcome, PreviewCommands, PreviewOpened } from "lintorra-core";
import { paint } from "./canvas";
import type { Destination, SourceFile, SourceFolder } from "./folders";
import { FolderDestination, folderOfFiles, folderOfHandle } from "./folders";
import { CorePool } from "./pool";
import type { RunControl, RunSummary } from "./run";
import { censusFiles, convertFiles, dryRunFiles } from "./run";
import { texts } from "./texts";
import { ZipDestination } from "./zip";

export type Source = FileSystemDirectoryHandle | SourceFolder;
export type Target = FileSystemDirectoryHandle | "zip";

export interface Selection {
  /** Also the files of every subfolder, converted into the same subfolders. */
  recursive?: boolean;
  /** Paths below the folder ("sub/a.jww"); all files when left out. */
  names?: string[];
}

export interface RunSettings extends Selection, RunControl {
  /** The text of a settings file (*.set) or INI file. */
  settings: string;
  /** "individual" or "combination"; the settings' own when left out. */
  mode?: string;
  /** Read each output back and compare it (default true). */
  verify?: boolean;
  /** Hand a ZIP over as a download (default true); it is in the answer either way. */
  download?: boolean;
  onOutcome?(outcome: Outcome): void;
}

export interface FileRow {
  path: string;
  name: string;
  type: string;
  memo: string;
  modified: number;
  size: number;
  version: string;
  /** The file itself, for the preview. */
  file: SourceFile;
}

/** A run into its own folder, or a tree run into or around its own tree, would convert its output. */
async function refuseOverlap(source: FileSystemDirectoryHandle, target: FileSystemDirectoryHandle, recursive: boolean) {
  if (await source.isSameEntry(target)) throw new Error(texts.sameFolder);
  if (recursive && ((await source.resolve(target)) || (await target.resolve(source)))) throw new Error(texts.treeOverlap);
}

function sourceOf(source: Source): SourceFolder {
  return "list" in source ? source : folderOfHandle(source);
}

export interface PictureOptions {
  /** Pixels; the height follows the drawing's proportions when left out. */
  width: number;
  height?: number;
  /** As the settings would convert it (needs `settings`). */
  converted?: boolean;
  settings?: string;
  mode?: string;
}

export class LintorraApi {
  private pictures: CorePool | null = null;
  /** Set by the page: shows folders as if they had been picked. */
  onFolders: ((source: FileSystemDirectoryHandle, destination: FileSystemDirectoryHandle | null) => Promise<void>) | null = null;

  /** The page's 参照フォルダ and 保存先フォルダ, as if picked. */
  async showFolders(source: FileSystemDirectoryHandle, destination: FileSystemDirectoryHandle | null = null): Promise<void> {
    await this.onFolders?.(source, destination);
  }

  constructor(
    private readonly pool: CorePool,
    private readonly download: (zip: Blob, name: string) => void,
    private readonly workerUrl: string,
  ) {}

  /** The whole drawing as the preview draws it, as a PNG. */
  async picture(name: string, file: Blob, options: PictureOptions): Promise<Blob> {
    this.pictures ??= new CorePool(this.workerUrl, 1);
    const opened = await this.pictures.request<PreviewOpened>({
      op: "previewOpen",
      args: [name, file, options.settings ?? "", options.mode ?? "", !!options.converted],
    });
    if (!opened.ok) throw new Error(opened.caption);
    const [x0, y0, x1, y1] = opened.fit!;
    const width = Math.round(options.width);
    const height = Math.round(options.height ?? Math.max(1, (width * (y1 - y0)) / (x1 - x0)));
    const commands = await this.pictures.call<PreviewCommands>("previewDraw", x0, y0, x1, y1, width, height);
    await this.pictures.call("previewClose");
    const canvas = new OffscreenCanvas(width, height);
    const ctx = canvas.getContext("2d")!;
    ctx.fillStyle = `rgb(${opened.background!.join(",")})`;
    ctx.fillRect(0, 0, width, height);
    paint(ctx, commands);
    return canvas.convertToBlob({ type: "image/png" });
  }

  /** "folder" where the browser writes into a picked folder, else "zip". */
  get mode(): "folder" | "zip" {
    return "showDirectoryPicker" in globalThis ? "folder" : "zip";
  }

  version(): Promise<string> {
    return this.pool.call("version");
  }

  /** A folder made of files in memory, by their paths below it ("sub/a.jww"). */
  folderOfFiles(name: string, files: { path: string; file: File }[]): SourceFolder {
    return folderOfFiles(name, files);
  }

  /** The files in the order a run takes them. */
  async files(source: Source, selection: Selection = {}): Promise<SourceFile[]> {
    const all = await sourceOf(source).list(!!selection.recursive);
    const byPath = new Map(all.map((f) => [f.path, f]));
    const wanted = selection.names ? selection.names.filter((n) => byPath.has(n)) : all.map((f) => f.path);
    const order = await this.pool.call<string[]>("runOrder", wanted);
    return order.map((p) => byPath.get(p)!);
  }

  /** The file list: kind, memo, time, size and version of each file. */
  async list(source: Source, selection: Selection = {}): Promise<FileRow[]> {
    const files = await this.files(source, selection);
    return Promise.all(
      files.map(async (f) => {
        const header = await this.pool.header(f.name, f.data).catch(() => null);
        const dot = f.name.lastIndexOf(".");
        return {
          path: f.path,
          name: f.name,
          type: dot > 0 ? f.name.slice(dot + 1).toLowerCase() : "",
          memo: header?.memo ?? "",
          modified: f.modified,
          size: f.size,
          version: header?.version ?? "",
          file: f,
        };
      }),
    );
  }

  /** The settings as the core reads them: JSON of settingsInfo. */
  async settingsInfo(settings: string, mode = ""): Promise<Record<string, unknown>> {
    return JSON.parse(await this.pool.call<string>("settingsInfo", settings, mode));
  }

  /** A settings file's bytes as text. */
  decodeSettings(bytes: Uint8Array): Promise<string> {
    return this.pool.call("decodeSettings", bytes);
  }

  async census(source: Source, selection: Selection & RunControl = {}): Promise<object[]> {
    return censusFiles(this.pool, await this.files(source, selection), selection);
  }

  async dryRun(source: Source, target: FileSystemDirectoryHandle | null, run: RunSettings): Promise<object[]> {
    const destination = target ? new FolderDestination(target) : null;
    return dryRunFiles(this.pool, await this.files(source, run), destination, run.settings, run.mode ?? "", run);
  }

  /** Converts into a picked folder, or into a ZIP handed over as a download (and in `zip`). */
  async convert(source: Source, target: Target, run: RunSettings): Promise<RunSummary & { zip: Blob | null }> {
    const info = await this.settingsInfo(run.settings, run.mode ?? "");
    if (!info.ok) throw new Error(String(info.caption || info.error));
    if (info.refused) throw new Error(String(info.refused));
    if (target !== "zip" && !("list" in source)) await refuseOverlap(source, target, !!run.recursive);
    const folder = sourceOf(source);
    const destination: Destination =
      target === "zip"
        ? new ZipDestination(folder.name || "lintorra", run.download === false ? () => {} : this.download)
        : new FolderDestination(target);
    const summary = await convertFiles(this.pool, await this.files(source, run), destination, {
      ...run,
      mode: run.mode ?? "",
      verify: run.verify ?? true,
    });
    return { ...summary, zip: destination instanceof ZipDestination ? destination.result : null };
  }

  /** The 変換結果 list as a CSV file: UTF-8 with a byte-order mark. */
  async resultsCsv(listed: Outcome[]): Promise<Blob> {
    const lines = [await this.pool.call<string>("csvLine", ["ファイル名", "結果", "理由"])];
    for (const o of listed) lines.push(await this.pool.call<string>("csvLine", [o.source, o.result_caption, o.caption]));
    return new Blob(["\uFEFF", ...lines], { type: "text/csv" });
  }
}
