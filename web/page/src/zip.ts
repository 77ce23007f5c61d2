// The destination of a browser without the File System Access API: the
// converted files, by their paths, in one ZIP handed over as a download.
import { Zip, ZipPassThrough } from "fflate";
import type { Destination } from "./folders";

export class ZipDestination implements Destination {
  readonly inOrder = true;
  private readonly chunks: Uint8Array[] = [];
  private readonly names = new Set<string>();
  private readonly zip: Zip;
  private done: Promise<void>;
  private finished!: () => void;
  /** The ZIP once the run has finished. */
  result: Blob | null = null;

  constructor(readonly name: string, private readonly hand: (zip: Blob, name: string) => void) {
    this.done = new Promise((resolve) => (this.finished = resolve));
    this.zip = new Zip((error, chunk, final) => {
      if (error) throw error;
      this.chunks.push(chunk);
      if (final) this.finished();
    });
  }

  async exists(path: string): Promise<boolean> {
    return this.names.has(path.toUpperCase());
  }

  async read(): Promise<Uint8Array> {
    throw new DOMException("not in the folder", "NotFoundError");
  }

  async write(path: string, bytes: Uint8Array): Promise<void> {
    // Drawings are stored as they are: most of them are small, and a stored
    // entry costs no time.
    const entry = new ZipPassThrough(path);
    entry.mtime = new Date();
    this.zip.add(entry);
    entry.push(bytes, true);
    this.names.add(path.toUpperCase());
  }

  async finish(): Promise<void> {
    this.zip.end();
    await this.done;
    this.result = new Blob(this.chunks as BlobPart[], { type: "application/zip" });
    this.hand(this.result, this.name + ".zip");
  }
}
