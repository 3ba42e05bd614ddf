// Runs one of the programs in the page: runTask(program, files) starts the
// program's module on a working directory held in memory, `files` a Map from
// name to Uint8Array (a file) or to a Map of the same kind (a directory),
// and resolves to {status, stdout, stderr, files}: the exit status, the
// bytes of standard output (the report) and of standard error (the stop
// line), and the directory after the run. The caller's Map and arrays are
// left as they were.
//
// The programs and their task files are those of the build's index of the
// examples (examples/index.json), which catalogue() gives.
import { Wasi } from './wasi-shim.js';

// The status of a run whose module trapped, as run-wasi gives it.
export const TRAP_STATUS = 134;

let index;
export function catalogue() {
  index ??= fetchOk(new URL('examples/index.json', import.meta.url))
    .then((response) => response.json());
  return index;
}

async function fetchOk(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return response;
}

const compiled = new Map();
function moduleOf(program) {
  if (!compiled.has(program)) {
    const url = new URL(`${program}.wasm`, import.meta.url);
    compiled.set(program, fetchOk(url).then((response) => response.arrayBuffer())
      .then((bytes) => WebAssembly.compile(bytes)));
  }
  return compiled.get(program);
}

// A copy of a directory, its directories copied too.
function copyOf(files) {
  const copy = new Map();
  for (const [name, entry] of files) {
    copy.set(name, entry instanceof Map ? copyOf(entry) : new Uint8Array(entry));
  }
  return copy;
}

export async function runTask(program, files) {
  const { programs } = await catalogue();
  if (!programs.some((known) => known.name === program)) {
    throw new Error(`no program named ${program}`);
  }
  const module = await moduleOf(program);
  const directory = copyOf(files);
  const wasi = new Wasi([program], directory);
  const instance = await WebAssembly.instantiate(module, wasi.imports);
  let status;
  let trap;
  try {
    status = wasi.start(instance);
  } catch (error) {
    // The engine ended the module (none of the programs traps).
    status = TRAP_STATUS;
    trap = String(error);
  }
  const result = { status, stdout: wasi.stdout.bytes(), stderr: wasi.stderr.bytes(),
    files: directory };
  if (trap !== undefined) result.trap = trap;
  return result;
}
