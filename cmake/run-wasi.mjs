#!/usr/bin/env -S node --no-warnings
// run-wasi MODULE [ARGS...]: runs a WebAssembly (WASI) module as an ordinary
// command: in the current directory, which the module may open files in,
// with the standard handles passed through and the module's exit status as
// this command's own. The module runs on a thread of node's with a large
// stack, for the engine keeps the module's calls on its own stack; a
// module that traps ends with status 134 and the engine's words on
// standard error.
import { readFile } from 'node:fs/promises';
import { basename } from 'node:path';
import { Worker, isMainThread, workerData, parentPort } from 'node:worker_threads';
import { WASI } from 'node:wasi';

const kTrapStatus = 134;
// The engine's stack for the module's calls: far more than the module's own
// stack (8 MiB) can hold calls of, so that the runtime's test of that stack
// is always what stops a runaway recursion.
const kStackMiB = 512;

if (isMainThread) {
  const [module, ...args] = process.argv.slice(2);
  if (module === undefined) {
    process.stderr.write('usage: run-wasi MODULE [ARGUMENTS...]\n');
    process.exit(2);
  }
  const worker = new Worker(new URL(import.meta.url), {
    workerData: { module, args },
    resourceLimits: { stackSizeMb: kStackMiB },
    stdout: false,
    stderr: false,
  });
  worker.on('message', (status) => {
    process.exitCode = status;
  });
  worker.on('error', (error) => {
    process.stderr.write(`run-wasi: ${module}: ${error.message}\n`);
    process.exitCode = kTrapStatus;
  });
} else {
  const { module, args } = workerData;
  let status;
  try {
    const wasi = new WASI({
      version: 'preview1',
      args: [basename(module, '.wasm'), ...args],
      env: {},
      preopens: { '.': '.' },
      returnOnExit: true,
    });
    const compiled = await WebAssembly.compile(await readFile(module));
    const instance = await WebAssembly.instantiate(compiled, wasi.getImportObject());
    status = wasi.start(instance);
  } catch (error) {
    process.stderr.write(`run-wasi: ${module}: ${error.message}\n`);
    status = kTrapStatus;
  }
  parentPort.postMessage(status);
}
