// The runs of the page over a folder's files, in the order given: the
// conversion into a destination, its dry run and the pen census. The core
// decides everything about a file; the page does the file work around it
// as the Linux program does: a file already at the destination is first
// backed up (a backup made earlier in the run is never replaced), an output
// is written whole, read back and compared, and a file that is not
// converted leaves nothing. At most two files per worker are in flight, so
// a folder of any size streams through.
import type { Outcome } from "lintorra-core";
import type { Destination, SourceFile } from "./folders";
import { errnoOf, ReadBackError } from "./folders";
import type { CorePool } from "./pool";

export interface RunControl {
  onProgress?(done: number, total: number): void;
  /** Asked before each file: true ends the run after the files in flight. */
  stopped?(): boolean;
}

export interface ConvertOptions extends RunControl {
  settings: string;
  mode: string;
  verify: boolean;
  onOutcome?(outcome: Outcome): void;
}

export interface RunSummary {
  files: number;
  converted: number;
  failed: number;
  skipped: number;
  stopped: boolean;
  /** "…個のファイルを変換しました。（…個のファイルは変換できませんでした）" */
  status: string;
  /** The entries the 変換結果 list names. */
  listed: Outcome[];
}

function folderOf(path: string): string {
  return path.slice(0, path.lastIndexOf("/") + 1);
}

/** Backups made in a run, per folder (backups of different folders never meet). */
class Backups {
  private readonly made = new Map<string, string[]>();
  async nameFor(pool: CorePool, destination: string): Promise<string> {
    return pool.call<string>("backupName", destination, this.made.get(folderOf(destination)) ?? []);
  }
  add(backup: string): void {
    const folder = folderOf(backup);
    const made = this.made.get(folder);
    if (made) made.push(backup);
    else this.made.set(folder, [backup]);
  }
}

/** An answer on its way; wrapped, since an async start would wait for it. */
type InFlight<T> = { answer: Promise<T> };
const inFlight = <T>(answer: Promise<T>): InFlight<T> => ({ answer });

/** The run's message for each entry it skips ("" for one it converts), asked of all workers at once. */
function skippedEntries(pool: CorePool, files: SourceFile[]): Promise<string[]> {
  return Promise.all(files.map((f) => pool.call<string>("entryMessage", f.name)));
}

/** Keeps at most `limit` answers in flight, taking them back in order. */
async function pipeline<T>(
  count: number,
  limit: number,
  control: RunControl,
  start: (index: number) => Promise<InFlight<T>>,
  finish: (value: T) => Promise<void>,
): Promise<boolean> {
  const waiting: InFlight<T>[] = [];
  let done = 0;
  let stopped = false;
  control.onProgress?.(0, count);
  const takeOne = async () => {
    await finish(await waiting.shift()!.answer);
    control.onProgress?.(++done, count);
  };
  for (let i = 0; i < count; i++) {
    if (control.stopped?.()) {
      stopped = true;
      break;
    }
    waiting.push(await start(i));
    if (waiting.length >= limit) await takeOne();
  }
  while (waiting.length) await takeOne();
  return stopped;
}

export async function convertFiles(
  pool: CorePool,
  files: SourceFile[],
  destination: Destination,
  options: ConvertOptions,
): Promise<RunSummary> {
  const summary: RunSummary = { files: 0, converted: 0, failed: 0, skipped: 0, stopped: false, status: "", listed: [] };
  const backups = new Backups();
  const failure = (file: SourceFile, backup: string, problem: string, error: unknown) =>
    pool
      .call<string>("failure", file.name, file.path, file.path, backup, problem, error instanceof ReadBackError ? "EIO" : errnoOf(error))
      .then((json) => ({ json, bytes: null, file }));

  // Before a file is converted, in list order: whether the run skips it, and
  // the backup of the file it replaces.
  const skips = await skippedEntries(pool, files);
  const start = async (index: number) => {
    const file = files[index];
    let backup = "";
    if (!skips[index]) {
      try {
        const there = await destination.exists(file.path);
        if (there === "folder") return inFlight(failure(file, "", "not-saved", new DOMException("", "TypeMismatchError")));
        if (there) {
          backup = await backups.nameFor(pool, file.path);
          await destination.write(backup, await destination.read(file.path));
          backups.add(backup);
        }
      } catch (error) {
        return inFlight(failure(file, "", "backup-failed", error));
      }
    }
    return inFlight(pool
      .request<{ json: string; bytes: Uint8Array | null }>({
        op: "convert",
        args: [file.name, file.data, options.settings, options.mode, options.verify, file.path, file.path, backup],
      })
      .then((r) => ({ ...r, file }), (error) => failure(file, backup, "unreadable", error))
      .then((r) => (destination.inOrder ? r : save(r))));
  };

  // The output written, or the entry's failure to write it.
  type Converted = { json: string; bytes: Uint8Array | null; file: SourceFile };
  const save = async (r: Converted): Promise<Converted> => {
    if (!r.bytes) return r;
    try {
      await destination.write(r.file.path, r.bytes);
      return { ...r, bytes: null };
    } catch (error) {
      const backup = (JSON.parse(r.json) as Outcome).backup ?? "";
      const problem = error instanceof ReadBackError ? "read-back-failed" : "not-saved";
      return failure(r.file, backup, problem, error);
    }
  };

  const finish = async (answer: Converted) => {
    const outcome = JSON.parse((await save(answer)).json) as Outcome;
    summary.files++;
    if (outcome.result === "converted") summary.converted++;
    else if (outcome.result === "skipped") summary.skipped++;
    else summary.failed++;
    if (outcome.listed) summary.listed.push(outcome);
    options.onOutcome?.(outcome);
  };

  // Writes into a folder overlap, each file's as soon as it is converted.
  summary.stopped = await pipeline(files.length, pool.size * (destination.inOrder ? 4 : 8), options, start, finish);
  await destination.finish();
  summary.status = await pool.call<string>("countStatus", summary.converted, summary.files - summary.converted);
  return summary;
}

/** One file of `convert --dry-run --json` per file, in order. */
export async function dryRunFiles(
  pool: CorePool,
  files: SourceFile[],
  destination: Destination | null,
  settings: string,
  mode: string,
  control: RunControl = {},
): Promise<object[]> {
  const entries: object[] = [];
  const backups = new Backups();
  const skips = await skippedEntries(pool, files);
  await pipeline<string>(
    files.length,
    pool.size * 2,
    control,
    async (index) => {
      const file = files[index];
      let backup = "";
      const replaces = !skips[index] && destination ? (await destination.exists(file.path).catch(() => false)) === true : false;
      if (replaces) {
        backup = await backups.nameFor(pool, file.path);
        backups.add(backup);
      }
      const args = [file.name, file.data, settings, mode, file.path, replaces, backup] as const;
      return inFlight(pool.request<string>({ op: "dryRun", args: [...args] }));
    },
    async (json) => void entries.push(JSON.parse(json)),
  );
  return entries;
}

/** One file of `pens --json` per file, in order. */
export async function censusFiles(pool: CorePool, files: SourceFile[], control: RunControl = {}): Promise<object[]> {
  const entries: object[] = [];
  await pipeline<string>(
    files.length,
    pool.size * 2,
    control,
    async (index) => inFlight(pool.request<string>({ op: "census", args: [files[index].path, files[index].data] })),
    async (json) => void entries.push(JSON.parse(json)),
  );
  return entries;
}
