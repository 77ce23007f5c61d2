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

export interface ConvertResult {
  /** ProblemFields with `changes` (what the save changed besides the pens) and `caption`. */
  json: string;
  /** The converted file, read back and checked; null when it was not converted. */
  bytes: Uint8Array | null;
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
  /** The conversion of one file into memory, checked by reading it back when `verify`. */
  convert(name: string, bytes: Uint8Array, settingsText: string, mode: string, verify: boolean): ConvertResult;
  /** The backup name for a file at `destination`, the backups of `madeInThisRun` never replaced. */
  backupName(destination: string, madeInThisRun: string[]): string;
  /** The run's message for a file it skips ("このファイル拡張子（種類）…"); empty for one it converts. */
  entryMessage(name: string): string;
  /** The module's memory, to watch it stay the same over many files. */
  HEAP8: Int8Array;
}

export default function createLintorraCore(options?: object): Promise<LintorraCore>;
