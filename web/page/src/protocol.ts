// What the page asks of a worker and what it answers.
import type { LintorraCore } from "lintorra-core";

export type FileData = Blob | Uint8Array | FileSystemFileHandle;

export type WorkerRequest = { id: number } & (
  | { op: "header"; args: [name: string, file: FileData] }
  | { op: "census"; args: [name: string, file: FileData] }
  | {
      op: "dryRun";
      args: [name: string, file: FileData, settings: string, mode: string, destination: string, replaces: boolean, backup: string];
    }
  | {
      op: "convert";
      args: [name: string, file: FileData, settings: string, mode: string, verify: boolean, source: string, destination: string, backup: string];
    }
  | { op: "previewOpen"; args: [name: string, file: FileData, settings: string, mode: string, converted: boolean] }
  | { op: "call"; args: [fn: CoreCall, args: unknown[]] }
);

/** The core's functions that need no file. */
export type CoreCall = "settingsInfo" | "backupName" | "entryMessage" | "failure" | "decodeSettings" | "csvLine" | "runOrder" | "countStatus" | "version" | "previewDraw" | "previewClose" | "settingsDialogOpen" | "settingsDialogAccept" | "settingsDialogRange";

export type WorkerReply =
  | { id: number; ok: true; value: unknown }
  | { id: number; ok: false; error: string; errorName: string };

export type { LintorraCore };
