// The page's tests, in Debian's chromium driven by puppeteer-core: every
// shipped example through runTask, the page's own rows against the same
// modules under node (partcount's against its recursion), and the page as a
// person uses it, with a screenshot after a run.
//
// The page is served from the WebAssembly build's web directory
// (TASK_WEB_DIR, by default build/wasi/web); chromium is found on PATH or
// named by CHROMIUM.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, readdirSync, existsSync, rmSync, writeFileSync, mkdirSync,
  statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, extname, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
const source = resolve(here, '..', '..');
const web = resolve(process.env.TASK_WEB_DIR ?? join(source, 'build', 'wasi', 'web'));
const build = dirname(web);
const runWasi = join(build, 'run-wasi');
const shots = join(build, 'web-test');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const path = join(dir, name);
      if (existsSync(path)) return path;
    }
  }
  throw new Error('no chromium on PATH (or set CHROMIUM)');
}

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json' };

let server;
let browser;
let page;
let origin;
let profile;

before(async () => {
  assert.ok(existsSync(join(web, 'index.html')), `no page in ${web}: build the wasi preset first`);
  server = createServer((request, response) => {
    const path = join(web, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!path.startsWith(web) || !existsSync(path) || !statSync(path).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': kTypes[extname(path)] ?? 'application/octet-stream' });
    response.end(readFileSync(path));
  });
  await new Promise((ready) => server.listen(0, '127.0.0.1', ready));
  origin = `http://127.0.0.1:${server.address().port}`;
  profile = mkdtempSync(join(tmpdir(), 'page-test-profile-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // Chromium will not start as root without it; a user's run keeps the sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
    userDataDir: profile });
  page = await browser.newPage();
  page.on('pageerror', (error) => console.error('page error:', error));
  await page.goto(`${origin}/index.html`);
  await page.waitForSelector('body[data-ready="yes"]');
});

after(async () => {
  await browser?.close();
  await new Promise((done) => (server ? server.close(done) : done()));
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// Runs a program in the page on one input file.
async function inPage(program, inputName, input) {
  const result = await page.evaluate(async (program, inputName, input) => {
    const { runTask } = await import('./run-task.js');
    const files = new Map([[inputName, new Uint8Array(input)]]);
    const { status, stdout, files: after } = await runTask(program, files);
    return { status, stdout: [...stdout], files: [...after].map(([n, b]) => [n, [...b]]) };
  }, program, inputName, [...input]);
  return { status: result.status, stdout: Buffer.from(result.stdout),
    files: new Map(result.files.map(([n, b]) => [n, Buffer.from(b)])) };
}

// Runs a module under node (run-wasi) in a fresh directory on one input file.
function underNode(module, inputName, input) {
  const dir = mkdtempSync(join(tmpdir(), 'page-test-run-'));
  try {
    writeFileSync(join(dir, inputName), input);
    const run = spawnSync(runWasi, [module], { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'],
      timeout: 120000, killSignal: 'SIGKILL' });
    assert.equal(run.error, undefined, String(run.error));
    const files = new Map(readdirSync(dir).map((name) => [name, readFileSync(join(dir, name))]));
    return { status: run.status, stdout: run.stdout, files };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const kNames = { partcount: ['t2.in', 't2.out'], spreadcut: ['epidemic.in', 'epidemic.out'],
  treeorder: ['nlr.in', 'nlr.out'] };

test('every shipped example gives its expected outcome through runTask', async () => {
  const examples = JSON.parse(readFileSync(join(web, 'examples', 'index.json'), 'utf8'));
  assert.ok(examples.length > 0);
  for (const example of examples) {
    const dir = join(source, 'examples', example.program, example.name);
    const [inputName, outputName] = kNames[example.program];
    const result = await inPage(example.program, inputName, readFileSync(join(dir, inputName)));
    const label = `${example.program}/${example.name}`;
    assert.equal(result.status, Number(readFileSync(join(dir, 'status.expected'), 'utf8')), label);
    const expected = join(dir, `${outputName}.expected`);
    if (existsSync(expected)) {
      assert.deepEqual(result.files.get(outputName), readFileSync(expected), label);
    } else {
      assert.equal(result.files.has(outputName), false, `${label}: the output file was touched`);
    }
    assert.equal(result.stdout.length === 0, result.status === 0, `${label}: report`);
  }
});

// The page's own rows: each input through runTask and through the module
// that node runs, which must agree byte for byte. partcount's twin under node
// counts by the recursion, so the deep rows compare the page's iteration
// with it, report and all.
const kRows = [
  ['partcount', '7 3\r\n'],
  ['partcount', '100 10\r\n'],
  ['partcount', '5 0\r\n'],
  ['partcount', '-1 -1\r\n'],
  ['partcount', '32767 31203\r\n'],
  ['partcount', '32767 32767\r\n'],
  ['partcount', '1000 1000\r\n'],
  ['partcount', '-32768 -1\r\n'],
  ['partcount', '225 10\r\n'],
  ['partcount', '7 x\r\n'],
  ['spreadcut', '7 6\r\n1 2\r\n1 3\r\n2 4\r\n2 5\r\n3 6\r\n3 7\r\n'],
  ['spreadcut', '301 0\r\n'],
  ['treeorder', 'DBEAFC\r\nDEBFCA\r\n'],
  ['treeorder', 'AB\r\nAB\r\n'],
];

test("the page's rows give the outcome of the modules under node", async () => {
  for (const [program, input] of kRows) {
    const [inputName] = kNames[program];
    const module = program === 'partcount'
      ? join(build, 'partcount', 'partcount_recursive.wasm')
      : join(build, program, `${program}.wasm`);
    const expected = underNode(module, inputName, Buffer.from(input, 'latin1'));
    const result = await inPage(program, inputName, Buffer.from(input, 'latin1'));
    const label = `${program} on ${JSON.stringify(input)}`;
    assert.equal(result.status, expected.status, label);
    assert.deepEqual(result.stdout, expected.stdout, label);
    assert.deepEqual(result.files, expected.files, label);
  }
});

test('a person picks an example, types an input, runs it and sees the outcome', async () => {
  await page.click('button[data-example="partcount/seven-into-three"]');
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('0'));
  assert.equal(await page.$eval('#output', (node) => node.textContent), '4↵\n');

  await page.click('input[value="partcount"]');
  await page.$eval('#input', (node) => { node.value = ''; });
  await page.type('#input', '-1 -1\n');
  const runs = await page.$eval('body', (node) => Number(node.dataset.runs));
  await page.click('#run');
  await page.waitForFunction((runs) => Number(document.body.dataset.runs) > runs, {}, runs);
  assert.match(await page.$eval('#status', (node) => node.textContent), /^201 /);
  assert.equal(await page.$eval('#output', (node) => node.textContent), '(empty)');
  const report = await page.$eval('#report', (node) => node.textContent);
  assert.match(report, /^Runtime error 201 at 0x[0-9A-F]{8}↵\n/);
  // The error line, the address again, 257 call lines and the empty line.
  assert.equal(report.split('\n').length - 1, 260);

  mkdirSync(shots, { recursive: true });
  await page.setViewport({ width: 420, height: 900 });
  await page.click('button[data-example="treeorder/six-nodes"]');
  await page.waitForFunction(() => document.body.dataset.program === 'treeorder' &&
    document.getElementById('status').textContent.startsWith('0'));
  await page.screenshot({ path: join(shots, 'page.png'), fullPage: true });
  assert.ok(statSync(join(shots, 'page.png')).size > 0);
});
