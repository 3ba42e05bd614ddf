#!/usr/bin/env -S node --no-warnings
// run-wasi [--wasm-util=DIR] MODULE [ARGS...]: runs a WebAssembly (WASI)
// module as an ordinary command: in the current directory, which the module
// may open files in, with the standard handles passed through and the
// module's exit status as this command's own. A module that traps ends with
// status 134 and the engine's words on standard error.
//
// The module runs under node's own WASI, or with --wasm-util=DIR under the
// WASI of the package in DIR (@tybys/wasm-util) over node's file system; the
// standard handles are this command's either way, told to the module as
// what they are (a terminal only when one).
//
// The engine keeps the module's calls on its own stack, which on node's main
// thread holds far fewer of them than the module's own stack (8 MiB) can: a
// deep recursion there runs the engine's stack out first. Such a run, if it
// has written nothing to the standard handles yet, is made again from the
// start on a thread with a stack large enough that the runtime's own test of
// the module's stack is always what stops a runaway recursion; so is a run
// whose process stack is too small for the main thread's engine. The programs
// write their files only from what they read and cut the output file when
// they make it, so the run made again leaves what one run leaves.
import { readFileSync, writeSync, fstatSync } from 'node:fs';
import * as fs from 'node:fs';
import { basename, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { isatty } from 'node:tty';
import { Worker, isMainThread, workerData, parentPort } from 'node:worker_threads';
import { WASI } from 'node:wasi';

const kTrapStatus = 134;
// The engine's stack for the module's calls on the second try.
const kStackMiB = 512;
// The least stack the process may have for the first try on node's main
// thread, whose engine takes about 1 MiB of it; with less (a row's limit),
// the run goes to the thread at once.
const kMainStackBytes = 4 * 1024 * 1024;

// True when the process's stack limit leaves the main thread's engine room.
function mainStackSuffices() {
  let limits;
  try {
    limits = readFileSync('/proc/self/limits', 'latin1');
  } catch {
    return false;
  }
  const soft = /^Max stack size +(\S+)/m.exec(limits)?.[1];
  return soft === 'unlimited' || Number(soft) >= kMainStackBytes;
}

// WASI's numbers (preview 1), by the name of the system's code.
const kErrno = { success: 0, E2BIG: 1, EACCES: 2, EAGAIN: 6, EBADF: 8, EBUSY: 10,
  ECONNABORTED: 13, ECONNRESET: 15, EDQUOT: 19, EEXIST: 20, EFBIG: 22, EHOSTUNREACH: 23,
  EINTR: 27, EINVAL: 28, EIO: 29, EISDIR: 31, ELOOP: 32, EMFILE: 33, ENAMETOOLONG: 37,
  ENETDOWN: 38, ENETRESET: 39, ENETUNREACH: 40, ENFILE: 41, ENODEV: 43, ENOENT: 44, ENOMEM: 48,
  ENOSPC: 51, ENOSYS: 52, ENOTDIR: 54, ENOTEMPTY: 55, ENOTSUP: 58, ENXIO: 60, EOVERFLOW: 61,
  EPERM: 63, EPIPE: 64, EROFS: 69, ESPIPE: 70, ESTALE: 72, ETIMEDOUT: 73, ETXTBSY: 74 };
const kFiletype = { unknown: 0, blockDevice: 1, characterDevice: 2, directory: 3, regular: 4,
  socketStream: 6 };
// A terminal cannot seek or tell: rights fd_seek (bit 2) and fd_tell (bit 5).
const kSeekAndTell = 4n | 32n;

class EngineStackFull extends Error {}

// The type a standard handle is told as: a terminal is a character device
// that cannot seek, a pipe is of no type WASI names.
function standardType(fd) {
  let stat;
  try {
    stat = fstatSync(fd);
  } catch {
    return null;
  }
  if (stat.isCharacterDevice()) return kFiletype.characterDevice;
  if (stat.isFile()) return kFiletype.regular;
  if (stat.isDirectory()) return kFiletype.directory;
  if (stat.isBlockDevice()) return kFiletype.blockDevice;
  if (stat.isSocket()) return kFiletype.socketStream;
  return kFiletype.unknown;
}

// The second engine's standard handles: its own take all three for
// terminals and write standard output as text, so this command tells the
// module what they are and writes their bytes itself.
function standardHandles(imports, memoryOf) {
  const { fd_fdstat_get: fdstat, fd_write: write } = imports;
  imports.fd_fdstat_get = (fd, at) => {
    const status = fdstat(fd, at);
    if (fd > 2 || status !== kErrno.success) return status;
    const type = standardType(fd);
    if (type === null) return kErrno.EBADF;
    const view = new DataView(memoryOf().buffer);
    view.setUint8(at, type);
    const rights = view.getBigUint64(at + 8, true);
    const told = isatty(fd) ? rights & ~kSeekAndTell : rights | kSeekAndTell;
    view.setBigUint64(at + 8, told, true);
    return status;
  };
  imports.fd_write = (fd, iovs, count, putAt) => {
    if (fd !== 1 && fd !== 2) return write(fd, iovs, count, putAt);
    const view = new DataView(memoryOf().buffer);
    let put = 0;
    for (let i = 0; i < count; ++i) {
      const at = view.getUint32(iovs + 8 * i, true);
      const length = view.getUint32(iovs + 8 * i + 4, true);
      let done = 0;
      try {
        done = length === 0 ? 0 : writeSync(fd, new Uint8Array(memoryOf().buffer, at, length));
      } catch (error) {
        if (put > 0) break;
        return kErrno[error.code] ?? kErrno.EIO;
      }
      put += done;
      if (done < length) break;
    }
    view.setUint32(putAt, put, true);
    return kErrno.success;
  };
}

// The second engine over node's file system: it reads and writes at the
// place it keeps for each handle, which a pipe has not, so there a request
// takes the pipe's own place.
const engineFs = { ...fs };
for (const name of ['readSync', 'writeSync']) {
  engineFs[name] = (fd, buffer, offset, length, position) => {
    try {
      return fs[name](fd, buffer, offset, length, position);
    } catch (error) {
      if (error.code !== 'ESPIPE' || position === null) throw error;
      return fs[name](fd, buffer, offset, length, null);
    }
  };
}

// The second engine answers a dozen of the system's codes with their WASI
// numbers and throws the others out of the module; each becomes its number.
function errorsAsNumbers(imports) {
  for (const [name, call] of Object.entries(imports)) {
    imports[name] = (...args) => {
      try {
        return call(...args);
      } catch (error) {
        if (typeof error?.code === 'string' && error.code in kErrno) return kErrno[error.code];
        throw error;
      }
    };
  }
}

// Runs the compiled module once: its exit status, or EngineStackFull when
// the engine's stack ran out before anything reached the standard handles.
async function runOnce(compiled, { name, args, wasmUtil }) {
  let memory;
  let wasi;
  let imports;
  if (wasmUtil) {
    const engine = await import(pathToFileURL(resolve(wasmUtil, 'dist', 'wasm-util.js')).href);
    wasi = new engine.WASI({ version: 'preview1', args: [name, ...args], env: {},
      preopens: { '.': '.' }, returnOnExit: true, fs: engineFs });
    imports = wasi.getImportObject();
    errorsAsNumbers(imports.wasi_snapshot_preview1);
    standardHandles(imports.wasi_snapshot_preview1, () => memory);
  } else {
    wasi = new WASI({ version: 'preview1', args: [name, ...args], env: {}, preopens: { '.': '.' },
      returnOnExit: true });
    imports = wasi.getImportObject();
  }
  // Whether the run has put anything out that a second try would repeat.
  let written = false;
  const calls = imports.wasi_snapshot_preview1;
  const write = calls.fd_write;
  calls.fd_write = (fd, ...rest) => {
    if (fd === 1 || fd === 2) written = true;
    return write(fd, ...rest);
  };
  const instance = await WebAssembly.instantiate(compiled, imports);
  memory = instance.exports.memory;
  try {
    return wasi.start(instance) ?? 0;
  } catch (error) {
    const stackFull = error instanceof RangeError && /call stack/.test(error.message);
    if (!isMainThread || written || !stackFull) throw error;
    throw new EngineStackFull(error.message);
  }
}

function trapped(module, error) {
  process.stderr.write(`run-wasi: ${module}: ${error.message}\n`);
  return kTrapStatus;
}

if (isMainThread) {
  const argv = process.argv.slice(2);
  let wasmUtil = null;
  if (argv[0]?.startsWith('--wasm-util=')) wasmUtil = argv.shift().slice('--wasm-util='.length);
  const [module, ...args] = argv;
  if (module === undefined) {
    process.stderr.write('usage: run-wasi [--wasm-util=DIR] MODULE [ARGUMENTS...]\n');
    process.exit(2);
  }
  const options = { name: basename(module, '.wasm'), args, wasmUtil };
  let compiled;
  try {
    compiled = await WebAssembly.compile(readFileSync(module));
    if (!mainStackSuffices()) throw new EngineStackFull('the process stack is small');
    process.exitCode = await runOnce(compiled, options);
  } catch (error) {
    if (!(error instanceof EngineStackFull)) {
      process.exitCode = trapped(module, error);
    } else {
      const worker = new Worker(new URL(import.meta.url), {
        workerData: { module, compiled, options },
        resourceLimits: { stackSizeMb: kStackMiB },
        stdout: false,
        stderr: false,
      });
      worker.on('message', (status) => {
        process.exitCode = status;
      });
      worker.on('error', (failure) => {
        process.exitCode = trapped(module, failure);
      });
    }
  }
} else {
  const { module, compiled, options } = workerData;
  let status;
  try {
    status = await runOnce(compiled, options);
  } catch (error) {
    status = trapped(module, error);
  }
  parentPort.postMessage(status);
}
