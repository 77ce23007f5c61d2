// One core instance per worker: the page hands it a file (a File or its
// bytes) and what to do with it, and gets the core's answer back.
import createLintorraCore, { type LintorraCore } from "lintorra-core";
import type { FileData, WorkerReply, WorkerRequest } from "./protocol";

const core: Promise<LintorraCore> = createLintorraCore();

async function bytesOf(source: FileData): Promise<Uint8Array> {
  if (source instanceof Uint8Array) return source;
  const blob = source instanceof Blob ? source : await source.getFile();
  return new Uint8Array(await blob.arrayBuffer());
}

async function answer(c: LintorraCore, request: WorkerRequest): Promise<{ value: unknown; transfer: Transferable[] }> {
  switch (request.op) {
    case "header": {
      const [name, file] = request.args;
      // The header is in the first bytes; a memo is at most a few hundred.
      const blob = file instanceof Uint8Array ? new Blob([file as Uint8Array<ArrayBuffer>]) : file instanceof Blob ? file : await file.getFile();
      return { value: c.fileHeader(name, await bytesOf(blob.slice(0, 64 * 1024))), transfer: [] };
    }
    case "census": {
      const [name, file] = request.args;
      return { value: c.census(name, await bytesOf(file)), transfer: [] };
    }
    case "dryRun": {
      const [name, file, settings, mode, destination, replaces, backup] = request.args;
      return { value: c.dryRun(name, await bytesOf(file), settings, mode, destination, replaces, backup), transfer: [] };
    }
    case "convert": {
      const [name, file, settings, mode, verify, source, destination, backup] = request.args;
      const result = c.convert(name, await bytesOf(file), settings, mode, verify, source, destination, backup);
      return { value: result, transfer: result.bytes ? [result.bytes.buffer] : [] };
    }
    case "previewOpen": {
      const [name, file, settings, mode, converted] = request.args;
      return { value: c.previewOpen(name, await bytesOf(file), settings, mode, converted), transfer: [] };
    }
    case "call": {
      const [fn, args] = request.args;
      const value = (c[fn] as (...a: unknown[]) => unknown)(...args);
      const numbers = (value as { numbers?: Float64Array } | null)?.numbers;
      return { value, transfer: numbers ? [numbers.buffer] : [] };
    }
  }
}

self.onmessage = async (event: MessageEvent<WorkerRequest>) => {
  const request = event.data;
  let reply: WorkerReply;
  let transfer: Transferable[] = [];
  try {
    const c = await core;
    const done = await answer(c, request);
    reply = { id: request.id, ok: true, value: done.value };
    transfer = done.transfer;
  } catch (error) {
    // A file the browser cannot read ends here (NotReadableError, NotFoundError).
    reply = { id: request.id, ok: false, error: String(error), errorName: (error as DOMException)?.name ?? "" };
  }
  (self as unknown as Worker).postMessage(reply, transfer);
};
