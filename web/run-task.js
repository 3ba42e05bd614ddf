// Runs one of the programs in the page: runTask(program, files) starts the
// program's module on a working directory held in memory, `files` a Map from
// name to Uint8Array, and resolves to {status, stdout, files}: the exit
// status, the bytes of standard output (the report) and the directory after
// the run. The caller's Map and arrays are left as they were.
import { Wasi } from './wasi-shim.js';

export const PROGRAMS = ['partcount', 'spreadcut', 'treeorder'];

// The status of a run whose module trapped, as run-wasi gives it.
export const TRAP_STATUS = 134;

const compiled = new Map();

function moduleOf(program) {
  if (!compiled.has(program)) {
    const url = new URL(`${program}.wasm`, import.meta.url);
    compiled.set(
      program,
      fetch(url).then((response) => {
        if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
        return response.arrayBuffer();
      }).then((bytes) => WebAssembly.compile(bytes)),
    );
  }
  return compiled.get(program);
}

export async function runTask(program, files) {
  if (!PROGRAMS.includes(program)) throw new Error(`no program named ${program}`);
  const module = await moduleOf(program);
  const directory = new Map();
  for (const [name, bytes] of files) directory.set(name, new Uint8Array(bytes));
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
  const result = { status, stdout: wasi.stdout.bytes(), files: directory };
  if (trap !== undefined) result.trap = trap;
  return result;
}
