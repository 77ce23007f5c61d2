// The workers of the page, one core instance each, as many as the machine
// has cores. A request goes to the worker with the fewest waiting; the
// answers come back as promises, so the caller keeps its own order.
import type { CoreCall, FileData, WorkerReply, WorkerRequest } from "./protocol";

type Pending = { resolve: (value: unknown) => void; reject: (error: Error) => void };

/** A failure of the browser's file work, with the DOMException's name. */
export class FileError extends Error {
  constructor(message: string, readonly domName: string) {
    super(message);
  }
}

type Body = WorkerRequest extends infer R ? (R extends { id: number } ? Omit<R, "id"> : never) : never;

class CoreWorker {
  readonly worker: Worker;
  readonly pending = new Map<number, Pending>();
  constructor(url: string) {
    this.worker = new Worker(url);
    this.worker.onmessage = (event: MessageEvent<WorkerReply>) => {
      const reply = event.data;
      const waiting = this.pending.get(reply.id);
      if (!waiting) return;
      this.pending.delete(reply.id);
      if (reply.ok) waiting.resolve(reply.value);
      else waiting.reject(new FileError(reply.error, reply.errorName));
    };
    this.worker.onerror = (event) => {
      for (const waiting of this.pending.values()) waiting.reject(new Error(event.message || "worker failed"));
      this.pending.clear();
    };
  }
}

export class CorePool {
  private readonly workers: CoreWorker[];
  private nextId = 1;

  constructor(workerUrl: string, size: number) {
    this.workers = Array.from({ length: Math.max(1, size) }, () => new CoreWorker(workerUrl));
  }

  get size(): number {
    return this.workers.length;
  }

  /** Requests waiting in all workers: a run keeps this bounded. */
  get waiting(): number {
    return this.workers.reduce((sum, w) => sum + w.pending.size, 0);
  }

  request<T>(body: Body): Promise<T> {
    const worker = this.workers.reduce((best, w) => (w.pending.size < best.pending.size ? w : best));
    const id = this.nextId++;
    return new Promise<T>((resolve, reject) => {
      worker.pending.set(id, { resolve: resolve as (value: unknown) => void, reject });
      const transfer = body.args.filter((a): a is Uint8Array => a instanceof Uint8Array).map((a) => a.buffer);
      worker.worker.postMessage({ id, ...body }, transfer as Transferable[]);
    });
  }

  call<T>(fn: CoreCall, ...args: unknown[]): Promise<T> {
    return this.request<T>({ op: "call", args: [fn, args] });
  }

  header(name: string, file: FileData) {
    return this.request<import("lintorra-core").FileHeader>({ op: "header", args: [name, file] });
  }

  terminate(): void {
    for (const w of this.workers) w.worker.terminate();
  }
}
