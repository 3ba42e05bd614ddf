// The system interface (WASI, preview 1) that the programs' modules call, over
// a working directory held in memory: the module's one directory, opened
// for it as ".", whose entries are those of a Map from name to bytes (a
// file) or to a Map of its own (a directory in it).
//
// Standard input is empty, and standard output and error are kept as bytes.
// Standard error is told to the module as a terminal (a character device
// that cannot seek), so that a failed run writes its stop line there for
// the page to show; standard output is not a character device, so the
// report keeps all its call lines, as it does into a file or a pipe. Only the
// calls that the modules import are here; any other answers "not supported".

const ERRNO = {
  success: 0,
  badf: 8,
  exist: 20,
  inval: 28,
  isdir: 31,
  noent: 44,
  nosys: 52,
  notdir: 54,
  spipe: 70,
};
const FILETYPE = { unknown: 0, characterDevice: 2, directory: 3, regular: 4 };
const OFLAGS = { creat: 1, directory: 2, excl: 4, trunc: 8 };
const FDFLAGS_APPEND = 1;
const RIGHTS_ALL = 0x1fffffffn;
// What a terminal lacks: fd_seek (bit 2) and fd_tell (bit 5).
const RIGHTS_TERMINAL = RIGHTS_ALL & ~(4n | 32n);
const kStderr = 2;
const kDirectoryFd = 3;

// Thrown by proc_exit to leave the module; carries the status.
export class Exit {
  constructor(status) {
    this.status = status;
  }
}

class Output {
  constructor() {
    this.chunks = [];
  }
  write(bytes) {
    this.chunks.push(bytes.slice());
  }
  bytes() {
    const size = this.chunks.reduce((total, chunk) => total + chunk.length, 0);
    const all = new Uint8Array(size);
    let at = 0;
    for (const chunk of this.chunks) {
      all.set(chunk, at);
      at += chunk.length;
    }
    return all;
  }
}

// An open file of the directory: the directory that holds it and its name
// there, where the next read or write goes, and whether it may read or
// write. A directory opened for reading has `directory` set.
class OpenFile {
  constructor(parent, name, readable, writable, append) {
    Object.assign(this, { parent, name, readable, writable, append, position: 0 });
  }
  get data() {
    return this.parent.get(this.name);
  }
  set data(bytes) {
    this.parent.set(this.name, bytes);
  }
  get directory() {
    return this.data instanceof Map;
  }
}

export class Wasi {
  // `args` are the module's arguments, its name first; `files` the working
  // directory, which the module's runs change in place.
  constructor(args, files) {
    this.args = args.map((arg) => new TextEncoder().encode(`${arg}\0`));
    this.files = files;
    this.stdout = new Output();
    this.stderr = new Output();
    this.open = new Map();
    this.nextFd = kDirectoryFd + 1;
    this.memory = null;
    const calls = {};
    for (const name of Object.getOwnPropertyNames(Wasi.prototype)) {
      if (name.startsWith('call_')) calls[name.slice(5)] = this[name].bind(this);
    }
    this.imports = {
      wasi_snapshot_preview1: new Proxy(calls, {
        get: (target, name) => target[name] ?? (() => ERRNO.nosys),
      }),
    };
  }

  // Runs the module's start function; its exit status, 0 when it returns.
  start(instance) {
    this.memory = instance.exports.memory;
    try {
      instance.exports._start();
      return 0;
    } catch (error) {
      if (error instanceof Exit) return error.status;
      throw error;
    }
  }

  view() {
    return new DataView(this.memory.buffer);
  }
  bytes(at, length) {
    return new Uint8Array(this.memory.buffer, at, length);
  }
  text(at, length) {
    return new TextDecoder().decode(this.bytes(at, length));
  }

  // Finds a name of the working directory: {parent, name, entry}, entry
  // undefined when the last part is missing; or {error} when a directory on
  // the way is missing (noent) or is a file (notdir).
  find(path) {
    const parts = path.split('/').filter((part) => part !== '' && part !== '.');
    let parent = null;
    let entry = this.files;
    let name = '.';
    for (const part of parts) {
      if (entry === undefined) return { error: ERRNO.noent };
      if (!(entry instanceof Map)) return { error: ERRNO.notdir };
      // The module has the working directory only: nothing above it.
      if (part === '..') return { error: ERRNO.noent };
      parent = entry;
      name = part;
      entry = entry.get(part);
    }
    return { parent, name, entry };
  }

  call_args_sizes_get(countAt, sizeAt) {
    const view = this.view();
    view.setUint32(countAt, this.args.length, true);
    view.setUint32(sizeAt, this.args.reduce((total, arg) => total + arg.length, 0), true);
    return ERRNO.success;
  }
  call_args_get(pointersAt, bufferAt) {
    const view = this.view();
    for (const [i, arg] of this.args.entries()) {
      view.setUint32(pointersAt + 4 * i, bufferAt, true);
      this.bytes(bufferAt, arg.length).set(arg);
      bufferAt += arg.length;
    }
    return ERRNO.success;
  }
  call_environ_sizes_get(countAt, sizeAt) {
    this.view().setUint32(countAt, 0, true);
    this.view().setUint32(sizeAt, 0, true);
    return ERRNO.success;
  }
  call_environ_get() {
    return ERRNO.success;
  }

  call_fd_prestat_get(fd, at) {
    if (fd !== kDirectoryFd) return ERRNO.badf;
    this.view().setUint8(at, 0);
    this.view().setUint32(at + 4, 1, true);
    return ERRNO.success;
  }
  call_fd_prestat_dir_name(fd, at, length) {
    if (fd !== kDirectoryFd) return ERRNO.badf;
    if (length >= 1) this.bytes(at, 1)[0] = '.'.charCodeAt(0);
    return ERRNO.success;
  }

  filetype(fd) {
    if (fd === kStderr) return FILETYPE.characterDevice;
    if (fd <= 2) return FILETYPE.unknown;
    if (fd === kDirectoryFd) return FILETYPE.directory;
    const file = this.open.get(fd);
    if (!file) return null;
    return file.directory ? FILETYPE.directory : FILETYPE.regular;
  }
  call_fd_fdstat_get(fd, at) {
    const type = this.filetype(fd);
    if (type === null) return ERRNO.badf;
    const view = this.view();
    view.setUint8(at, type);
    view.setUint16(at + 2, this.open.get(fd)?.append ? FDFLAGS_APPEND : 0, true);
    const rights = fd === kStderr ? RIGHTS_TERMINAL : RIGHTS_ALL;
    view.setBigUint64(at + 8, rights, true);
    view.setBigUint64(at + 16, rights, true);
    return ERRNO.success;
  }
  writeFilestat(at, entry) {
    const view = this.view();
    for (let i = 0; i < 64; i += 8) view.setBigUint64(at + i, 0n, true);
    const directory = entry instanceof Map;
    view.setUint8(at + 16, directory ? FILETYPE.directory : FILETYPE.regular);
    view.setBigUint64(at + 24, 1n, true);
    view.setBigUint64(at + 32, BigInt(directory ? 0 : entry.length), true);
  }
  call_fd_filestat_get(fd, at) {
    const type = this.filetype(fd);
    if (type === null) return ERRNO.badf;
    if (fd <= 2) {
      const view = this.view();
      for (let i = 0; i < 64; i += 8) view.setBigUint64(at + i, 0n, true);
      view.setUint8(at + 16, type);
      return ERRNO.success;
    }
    this.writeFilestat(at, fd === kDirectoryFd ? this.files : this.open.get(fd).data);
    return ERRNO.success;
  }
  call_path_filestat_get(fd, flags, pathAt, pathLength, at) {
    if (fd !== kDirectoryFd) return ERRNO.badf;
    const found = this.find(this.text(pathAt, pathLength));
    if (found.error) return found.error;
    if (found.entry === undefined) return ERRNO.noent;
    this.writeFilestat(at, found.entry);
    return ERRNO.success;
  }

  call_path_open(fd, dirflags, pathAt, pathLength, oflags, rightsBase, rightsInheriting, fdflags,
    fdAt) {
    if (fd !== kDirectoryFd) return ERRNO.badf;
    const found = this.find(this.text(pathAt, pathLength));
    if (found.error) return found.error;
    const { parent, name, entry } = found;
    // Rights: 2 is fd_read, 64 fd_write.
    const rights = BigInt(rightsBase);
    const readable = (rights & 2n) !== 0n;
    const writable = (rights & 64n) !== 0n;
    if (entry === undefined && !(oflags & OFLAGS.creat)) return ERRNO.noent;
    if (entry !== undefined && oflags & OFLAGS.excl) return ERRNO.exist;
    if (entry instanceof Map) {
      // A directory opens for reading only, as on a POSIX system.
      if (writable || oflags & (OFLAGS.creat | OFLAGS.trunc)) return ERRNO.isdir;
    } else {
      if (oflags & OFLAGS.directory) return entry === undefined ? ERRNO.noent : ERRNO.notdir;
      if (parent === null) return ERRNO.isdir;
      // A file opened to be written from its start is cut to nothing.
      if (entry === undefined || oflags & OFLAGS.trunc) parent.set(name, new Uint8Array(0));
    }
    const file = new OpenFile(parent ?? new Map([['.', this.files]]), parent ? name : '.',
      readable, writable, (fdflags & FDFLAGS_APPEND) !== 0);
    const opened = this.nextFd++;
    this.open.set(opened, file);
    this.view().setUint32(fdAt, opened, true);
    return ERRNO.success;
  }
  call_fd_close(fd) {
    if (!this.open.delete(fd)) return fd <= kDirectoryFd ? ERRNO.success : ERRNO.badf;
    return ERRNO.success;
  }

  iovecs(at, count) {
    const view = this.view();
    const list = [];
    for (let i = 0; i < count; ++i) {
      list.push(this.bytes(view.getUint32(at + 8 * i, true), view.getUint32(at + 8 * i + 4, true)));
    }
    return list;
  }
  call_fd_read(fd, iovsAt, iovsCount, countAt) {
    let got = 0;
    if (fd !== 0) {
      const file = this.open.get(fd);
      if (!file) return fd === kDirectoryFd ? ERRNO.isdir : ERRNO.badf;
      if (file.directory) return ERRNO.isdir;
      if (!file.readable) return ERRNO.badf;
      const data = file.data;
      for (const buffer of this.iovecs(iovsAt, iovsCount)) {
        const part = data.subarray(file.position, file.position + buffer.length);
        buffer.set(part);
        file.position += part.length;
        got += part.length;
        if (part.length < buffer.length) break;
      }
    }
    this.view().setUint32(countAt, got, true);
    return ERRNO.success;
  }
  call_fd_write(fd, iovsAt, iovsCount, countAt) {
    let put = 0;
    const buffers = this.iovecs(iovsAt, iovsCount);
    if (fd === 1 || fd === kStderr) {
      for (const buffer of buffers) {
        (fd === 1 ? this.stdout : this.stderr).write(buffer);
        put += buffer.length;
      }
    } else {
      const file = this.open.get(fd);
      if (!file) return fd === 0 ? ERRNO.badf : fd === kDirectoryFd ? ERRNO.isdir : ERRNO.badf;
      if (!file.writable || file.directory) return ERRNO.badf;
      let data = file.data;
      if (file.append) file.position = data.length;
      for (const buffer of buffers) {
        const end = file.position + buffer.length;
        if (end > data.length) {
          const grown = new Uint8Array(end);
          grown.set(data);
          data = grown;
        }
        data.set(buffer, file.position);
        file.position = end;
        put += buffer.length;
      }
      file.data = data;
    }
    this.view().setUint32(countAt, put, true);
    return ERRNO.success;
  }
  call_fd_seek(fd, offset, whence, at) {
    const file = this.open.get(fd);
    if (!file) return fd <= 2 ? ERRNO.spipe : ERRNO.badf;
    if (file.directory) return ERRNO.badf;
    const size = file.data.length;
    const base = whence === 0 ? 0 : whence === 1 ? file.position : size;
    const position = base + Number(offset);
    if (position < 0) return ERRNO.inval;
    file.position = position;
    this.view().setBigUint64(at, BigInt(position), true);
    return ERRNO.success;
  }
  call_proc_exit(status) {
    throw new Exit(status);
  }
}
