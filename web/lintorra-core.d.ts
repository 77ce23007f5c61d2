// The JavaScript interface of the core's WebAssembly module
// (web/LintorraCore.cpp, built as lintorra-core.mjs). One module instance
// works on one file at a time; a page runs one per Web Worker. JSON answers
// have the shapes of lintorra-cli's (see its manual page), with the
// window's Japanese words for a problem beside them in `caption`.

/** What the file list shows of a file. */
export interface FileHeader {
  type: "jww" | "jws" | "jwc" | "jwk" | "other";
  /** The header could be read: a Jw_cad file of its kind. */
  ok: boolean;
  /** The format version in decimal ("600"), "DOS" for JWC and JWK; empty when not ok. */
  version: string;
  memo: string;
}

/** Why a file was not converted or read, in every answer alike. */
export interface ProblemFields {
  result: string;
  problem: string | null;
  reason: string | null;
  error: string | null;
  caption?: string;
}

/**
 * An entry of a run as one line of `lintorra-cli convert --json`: source,
 * destination, result, problem, reason, error, backup, changes; with the
 * window's words: caption (why it was not converted, or where its renamed
 * backup went and what its save changed), result_caption ("変換しました" …)
 * and listed (whether the 変換結果 list names it).
 */
export interface Outcome extends ProblemFields {
  source: string;
  destination: string | null;
  backup: string | null;
  changes: object | null;
  caption: string;
  result_caption: string;
  listed: boolean;
}

export interface ConvertResult {
  /** The Outcome as JSON. */
  json: string;
  /** The converted file, read back and checked; null when it was not converted. */
  bytes: Uint8Array | null;
}

/** A failure of the page's own file work: the name of its error number. */
export type ErrnoName = "EACCES" | "ENOENT" | "ENOSPC" | "EROFS" | "EISDIR" | "EBUSY" | "EIO" | "EEXIST";

/** A file opened for the preview. */
export interface PreviewOpened {
  ok: boolean;
  /** Why it does not show. */
  caption?: string;
  /** The whole drawing: x0, y0, x1, y1 in paper millimetres (y up). */
  fit?: [number, number, number, number];
  background?: [number, number, number];
}

/** A view of the open file as drawing commands for a canvas (web/page/src/canvas.ts). */
export interface PreviewCommands {
  numbers: Float64Array;
  strings: string[];
}

export interface LintorraCore {
  version(): string;
  fileHeader(name: string, bytes: Uint8Array): FileHeader;
  /** One file of `lintorra-cli pens --json` (JSON), named `name`. */
  census(name: string, bytes: Uint8Array): string;
  /**
   * The settings of a settings file's text, read as `--settings` reads it
   * (mode "" keeps the stored one): JSON {ok, error, caption} for a value that
   * cannot be used, else {ok, ver_raise, notice, mode, refused, text}.
   */
  settingsInfo(settingsText: string, mode: string): string;
  /** One file of `lintorra-cli convert --dry-run --json` (JSON). */
  dryRun(
    name: string,
    bytes: Uint8Array,
    settingsText: string,
    mode: string,
    destination: string,
    replacesExisting: boolean,
    backup: string,
  ): string;
  /**
   * The conversion of one file into memory, checked by reading it back when
   * `verify`, as the entry `source` of a run into `destination` whose old
   * file went to `backup` ("" for none).
   */
  convert(
    name: string,
    bytes: Uint8Array,
    settingsText: string,
    mode: string,
    verify: boolean,
    source: string,
    destination: string,
    backup: string,
  ): ConvertResult;
  /** The Outcome (JSON) of an entry whose file work failed in the page. */
  failure(
    name: string,
    source: string,
    destination: string,
    backup: string,
    problem: "unreadable" | "backup-failed" | "not-saved" | "read-back-failed",
    errno: ErrnoName,
  ): string;
  /** A settings file's bytes as text (UTF-8 with or without its mark, or code page 932). */
  decodeSettings(bytes: Uint8Array): string;
  /** Paths relative to a picked folder ("sub/a.jww") in the order a run over it and its subfolders takes them. */
  runOrder(paths: string[]): string[];
  /** "3個のファイルを変換しました。（2個のファイルは変換できませんでした）" (without the bracket for none). */
  countStatus(converted: number, notConverted: number): string;
  /** One line of a CSV file, with its CR LF. */
  csvLine(fields: string[]): string;
  /** The backup name for a file at `destination`, the backups of `madeInThisRun` never replaced. */
  backupName(destination: string, madeInThisRun: string[]): string;
  /** The run's message for a file it skips ("このファイル拡張子（種類）…"); empty for one it converts. */
  entryMessage(name: string): string;
  /**
   * Opens a file for the preview, as it is or (`converted`) as the settings
   * would write it, read back from a save into memory; it stays open until
   * the next one or previewClose.
   */
  previewOpen(name: string, bytes: Uint8Array, settingsText: string, mode: string, converted: boolean): PreviewOpened;
  /** The open file's paper rectangle x0..x1, y0..y1 onto a canvas of width x height pixels. */
  previewDraw(x0: number, y0: number, x1: number, y1: number, width: number, height: number): PreviewCommands;
  previewClose(): void;
  /**
   * 変換設定: the window's settings dialog over a plain state (JSON; see
   * web/PageSettingsDialog.h): opened from a settings file's text, checked
   * and written back by OK, and the range-setting buttons.
   */
  settingsDialogOpen(settingsText: string, mode: string): string;
  settingsDialogAccept(state: string): string;
  settingsDialogRange(state: string, column: "color" | "width" | "ltype", edit: string, topRow: number, bottomRow: number): string;
  /** The module's memory, to watch it stay the same over many files. */
  HEAP8: Int8Array;
}

export default function createLintorraCore(options?: object): Promise<LintorraCore>;
