// The folders of the user's disk as the page reaches them: a directory
// handle where the browser has the File System Access API, else the files
// of a picked or dropped folder; and the destination the converted files go
// to: a picked folder, or one ZIP download.

/** A file of the source folder, by its path below it ("sub/a.jww"). */
export interface SourceFile {
  path: string;
  name: string;
  size: number;
  modified: number;
  /** What a worker reads the file from: its handle, or the file itself. */
  data: FileSystemFileHandle | File;
}

export interface SourceFolder {
  name: string;
  /** Every file of the folder, and with `recursive` of its subfolders too. */
  list(recursive: boolean): Promise<SourceFile[]>;
}

function baseName(path: string): string {
  return path.slice(path.lastIndexOf("/") + 1);
}

async function entryOf(path: string, handle: FileSystemFileHandle): Promise<SourceFile | null> {
  try {
    const f = await handle.getFile();
    return { path, name: baseName(path), size: f.size, modified: f.lastModified, data: handle };
  } catch {
    return null; // gone or unreadable since the folder was read: not listed
  }
}

export function folderOfHandle(dir: FileSystemDirectoryHandle): SourceFolder {
  return {
    name: dir.name,
    async list(recursive) {
      const files: SourceFile[] = [];
      const walk = async (folder: FileSystemDirectoryHandle, prefix: string): Promise<void> => {
        for await (const [name, handle] of folder.entries()) {
          const path = prefix + name;
          if (handle.kind === "file") {
            const entry = await entryOf(path, handle as FileSystemFileHandle);
            if (entry) files.push(entry);
          } else if (recursive) {
            await walk(handle as FileSystemDirectoryHandle, path + "/");
          }
        }
      };
      await walk(dir, "");
      return files;
    },
  };
}

/** The files of an <input webkitdirectory> or a dropped folder, by their paths below it. */
export function folderOfFiles(name: string, files: { path: string; file: File }[]): SourceFolder {
  return {
    name,
    async list(recursive) {
      return files
        .filter((f) => recursive || !f.path.includes("/"))
        .map((f) => ({
          path: f.path,
          name: baseName(f.path),
          size: f.file.size,
          modified: f.file.lastModified,
          data: f.file,
        }));
    },
  };
}

/** The files an <input webkitdirectory> gives: their paths start with the folder's name. */
export function folderOfInput(list: FileList): SourceFolder {
  const files = Array.from(list);
  const top = files.length ? files[0].webkitRelativePath.split("/")[0] : "";
  return folderOfFiles(
    top,
    files.map((file) => ({ path: file.webkitRelativePath.slice(top.length + 1), file })),
  );
}

/** A folder dropped on the page: a directory handle where there is one, else its entries read. */
export async function folderOfDrop(data: DataTransfer): Promise<{ folder: SourceFolder; handle: FileSystemDirectoryHandle | null } | null> {
  const item = Array.from(data.items).find((i) => i.kind === "file");
  if (!item) return null;
  const withHandle = item as DataTransferItem & { getAsFileSystemHandle?: () => Promise<FileSystemHandle | null> };
  const entry = item.webkitGetAsEntry();
  if (withHandle.getAsFileSystemHandle) {
    const handle = await withHandle.getAsFileSystemHandle();
    if (handle?.kind === "directory") {
      const dir = handle as FileSystemDirectoryHandle;
      return { folder: folderOfHandle(dir), handle: dir };
    }
    return null;
  }
  if (!entry?.isDirectory) return null;
  const files: { path: string; file: File }[] = [];
  const walk = async (dir: FileSystemDirectoryEntry, prefix: string): Promise<void> => {
    const reader = dir.createReader();
    for (;;) {
      const batch = await new Promise<FileSystemEntry[]>((resolve, reject) => reader.readEntries(resolve, reject));
      if (!batch.length) return;
      for (const e of batch) {
        if (e.isFile) {
          const file = await new Promise<File>((resolve, reject) => (e as FileSystemFileEntry).file(resolve, reject));
          files.push({ path: prefix + e.name, file });
        } else if (e.isDirectory) {
          await walk(e as FileSystemDirectoryEntry, prefix + e.name + "/");
        }
      }
    }
  };
  await walk(entry as FileSystemDirectoryEntry, "");
  return { folder: folderOfFiles(entry.name, files), handle: null };
}

/** Where a run writes: a folder of the disk, or the entries of a ZIP download. */
export interface Destination {
  readonly name: string;
  /** Takes the files in run order (a ZIP); a folder takes them as they come. */
  readonly inOrder: boolean;
  /** Whether a file is there; "folder" when a folder takes the name. */
  exists(path: string): Promise<boolean | "folder">;
  read(path: string): Promise<Uint8Array>;
  /** Writes the file whole or not at all, read back and compared. */
  write(path: string, bytes: Uint8Array): Promise<void>;
  /** Ends the run: the ZIP is handed over. */
  finish(): Promise<void>;
}

/** The error-number name for a browser's file error, for the core's reasons. */
export function errnoOf(error: unknown): import("lintorra-core").ErrnoName {
  const name = (error as { domName?: string; name?: string })?.domName || (error as DOMException)?.name;
  switch (name) {
    case "NotAllowedError":
    case "SecurityError":
      return "EACCES";
    case "NotFoundError":
      return "ENOENT";
    case "QuotaExceededError":
      return "ENOSPC";
    case "NoModificationAllowedError":
      return "EBUSY";
    case "TypeMismatchError":
      return "EISDIR";
    default:
      return "EIO";
  }
}

/** The written file did not read back as written. */
export class ReadBackError extends Error {}

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

export class FolderDestination implements Destination {
  readonly inOrder = false;
  // What each folder held when the run first looked, and what it wrote since,
  // by the names in capitals: one listing per folder instead of a question
  // per file.
  private readonly listings = new Map<string, Promise<Map<string, { name: string; kind: FileSystemHandleKind }>>>();
  constructor(readonly dir: FileSystemDirectoryHandle) {}

  private listing(folderPath: string): Promise<Map<string, { name: string; kind: FileSystemHandleKind }>> {
    let listing = this.listings.get(folderPath);
    if (!listing) {
      listing = (async () => {
        const names = new Map<string, { name: string; kind: FileSystemHandleKind }>();
        try {
          let folder = this.dir;
          for (const part of folderPath.split("/").filter(Boolean)) folder = await folder.getDirectoryHandle(part);
          for await (const [name, handle] of folder.entries()) names.set(name.toUpperCase(), { name, kind: handle.kind });
        } catch (error) {
          if ((error as DOMException).name !== "NotFoundError") throw error;
        }
        return names;
      })();
      this.listings.set(folderPath, listing);
    }
    return listing;
  }

  get name(): string {
    return this.dir.name;
  }

  private async folderOf(path: string, create: boolean): Promise<{ folder: FileSystemDirectoryHandle; name: string }> {
    const parts = path.split("/");
    let folder = this.dir;
    for (const part of parts.slice(0, -1)) folder = await folder.getDirectoryHandle(part, { create });
    return { folder, name: parts[parts.length - 1] };
  }

  async exists(path: string): Promise<boolean | "folder"> {
    const slash = path.lastIndexOf("/");
    const name = path.slice(slash + 1);
    const listed = (await this.listing(path.slice(0, slash + 1))).get(name.toUpperCase());
    if (!listed) return false;
    if (listed.name === name) return listed.kind === "directory" ? "folder" : true;
    // Another case of the name: whether it is the same file is the file system's to say.
    try {
      const { folder } = await this.folderOf(path, false);
      await folder.getFileHandle(name);
      return true;
    } catch (error) {
      if ((error as DOMException).name === "TypeMismatchError") return "folder";
      if ((error as DOMException).name === "NotFoundError") return false;
      throw error;
    }
  }

  async read(path: string): Promise<Uint8Array> {
    const { folder, name } = await this.folderOf(path, false);
    return new Uint8Array(await (await (await folder.getFileHandle(name)).getFile()).arrayBuffer());
  }

  async write(path: string, bytes: Uint8Array): Promise<void> {
    const { folder, name } = await this.folderOf(path, true);
    let existed = true;
    try {
      await folder.getFileHandle(name);
    } catch {
      existed = false;
    }
    const handle = await folder.getFileHandle(name, { create: true });
    // The browser writes into a file of its own and puts it in place on
    // close: an abort or a failure leaves the old file as it was.
    const writable = await handle.createWritable();
    try {
      await writable.write(bytes as Uint8Array<ArrayBuffer>);
      await writable.close();
    } catch (error) {
      await writable.abort().catch(() => {});
      if (!existed) await folder.removeEntry(name).catch(() => {});
      throw error;
    }
    const slash = path.lastIndexOf("/");
    const listing = await this.listing(path.slice(0, slash + 1));
    if (!listing.has(name.toUpperCase())) listing.set(name.toUpperCase(), { name, kind: "file" });
    const back = new Uint8Array(await (await handle.getFile()).arrayBuffer());
    if (!sameBytes(back, bytes)) {
      await folder.removeEntry(name).catch(() => {});
      throw new ReadBackError("the saved file does not hold the bytes that were written");
    }
  }

  async finish(): Promise<void> {}
}
