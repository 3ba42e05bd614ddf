// The page's tests, in Debian's chromium and firefox-esr driven by
// puppeteer-core (firefox over WebDriver BiDi): every shipped example
// through runTask, the page's own rows against the same modules under node
// (partcount's against its recursion) in each state of the working
// directory, and the page as a person uses it, with a screenshot at a
// phone's width and a desktop's.
//
// The page is served from the WebAssembly build's web directory
// (TASK_WEB_DIR, by default build/wasi/web); the browsers are found on PATH
// or named by CHROMIUM and FIREFOX.
import { after, before, describe, test } from 'node:test';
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

const kBrowsers = [
  { name: 'chromium', variable: 'CHROMIUM', commands: ['chromium', 'chromium-browser'] },
  { name: 'firefox', variable: 'FIREFOX', commands: ['firefox-esr', 'firefox'] },
];
// A phone's screen and a desktop's.
const kWidths = [{ width: 390, height: 844 }, { width: 1366, height: 900 }];

function find(browser) {
  if (process.env[browser.variable]) return process.env[browser.variable];
  for (const dir of (process.env.PATH ?? '').split(':')) {
    for (const name of browser.commands) {
      const path = join(dir, name);
      if (existsSync(path)) return path;
    }
  }
  return null;
}

async function launch(browser, profile, { dark = false } = {}) {
  const executablePath = find(browser);
  if (browser.name === 'firefox') {
    return puppeteer.launch({ browser: 'firefox', executablePath, headless: true,
      userDataDir: profile, extraPrefsFirefox: dark ? { 'ui.systemUsesDarkTheme': 1 } : {} });
  }
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // Chromium will not start as root without it; a user's run keeps the sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ browser: 'chrome', executablePath, headless: true, args,
    userDataDir: profile });
}

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json' };

let server;
let origin;
let catalogue;
before(async () => {
  assert.ok(existsSync(join(web, 'index.html')), `no page in ${web}: build the wasi preset first`);
  catalogue = JSON.parse(readFileSync(join(web, 'examples', 'index.json'), 'utf8'));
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
});
after(() => new Promise((done) => (server ? server.close(done) : done())));

const names = (program) => catalogue.programs.find((entry) => entry.name === program);

// A working directory as the rows give it and compare it: a Map from name to
// a Buffer, or to null for a directory (which the rows leave empty).
function plainDirectory(entries) {
  return new Map(entries.map(([name, bytes]) => [name, bytes === null ? null : Buffer.from(bytes)]));
}

// Runs a program through runTask in the page on a working directory.
async function inPage(page, program, directory) {
  const entries = [...directory].map(([name, bytes]) => [name, bytes && [...bytes]]);
  const result = await page.evaluate(async (program, entries) => {
    const { runTask } = await import(new URL('run-task.js', location.href).href);
    const files = new Map(entries.map(([n, b]) => [n, b === null ? new Map() : new Uint8Array(b)]));
    const { status, stdout, stderr, files: after } = await runTask(program, files);
    return { status, stdout: [...stdout], stderr: [...stderr],
      files: [...after].map(([n, b]) => [n, b instanceof Map ? null : [...b]]) };
  }, program, entries);
  return { status: result.status, stdout: Buffer.from(result.stdout),
    stderr: Buffer.from(result.stderr), files: plainDirectory(result.files) };
}

// Runs a module under node (run-wasi) in a fresh directory laid out as
// `directory` says.
const nodeRuns = new Map();
function underNode(module, directory) {
  const key = JSON.stringify([module, [...directory].map(([n, b]) => [n, b && [...b]])]);
  if (nodeRuns.has(key)) return nodeRuns.get(key);
  const dir = mkdtempSync(join(tmpdir(), 'page-test-run-'));
  try {
    for (const [name, bytes] of directory) {
      if (bytes === null) mkdirSync(join(dir, name));
      else writeFileSync(join(dir, name), bytes);
    }
    const run = spawnSync(runWasi, [module], { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'],
      timeout: 120000, killSignal: 'SIGKILL' });
    assert.equal(run.error, undefined, String(run.error));
    const files = plainDirectory(readdirSync(dir).map((name) => [name,
      statSync(join(dir, name)).isDirectory() ? null : readFileSync(join(dir, name))]));
    const outcome = { status: run.status, stdout: run.stdout, files };
    nodeRuns.set(key, outcome);
    return outcome;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
const moduleUnderNode = (program) => (program === 'partcount'
  ? join(build, 'partcount', 'partcount_recursive.wasm') : join(build, program, `${program}.wasm`));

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
// The states of the working directory that the rows below run each input
// in: what lies there besides the input, or in its place.
const kOldAnswer = Buffer.from('old answer, longer than any new one\r\n');
const kStates = [
  ['an output file there before, longer than the answer', (input, output) =>
    [[input.name, input.bytes], [output, kOldAnswer]]],
  ['a directory in the output file\'s place', (input, output) =>
    [[input.name, input.bytes], [output, null]]],
  ['a directory in the input file\'s place', (input, output) => [[input.name, null], [output, kOldAnswer]]],
  ['no input file, an output file there before', (input, output) => [[output, kOldAnswer]]],
];
// The inputs those states are tried with: an answer, a stop before the
// output file is made and one after.
const kStateInputs = [
  ['partcount', '7 3\r\n'],
  ['partcount', '7 x\r\n'],
  ['partcount', '-1 -1\r\n'],
  ['spreadcut', '7 6\r\n1 2\r\n1 3\r\n2 4\r\n2 5\r\n3 6\r\n3 7\r\n'],
  ['treeorder', 'DBEAFC\r\nDEBFCA\r\n'],
];

async function statusAfterRun(page, start) {
  const runs = await page.$eval('body', (node) => Number(node.dataset.runs ?? 0));
  await start();
  await page.waitForFunction((runs) => Number(document.body.dataset.runs ?? 0) > runs, {}, runs);
  return page.$eval('#status', (node) => node.textContent);
}
const text = (page, selector) => page.$eval(selector, (node) => node.textContent);
const clickExample = (page, name) => statusAfterRun(page,
  () => page.click(`button[data-example="${name}"]`));
async function typeInput(page, program, input) {
  await page.click(`input[value="${program}"]`);
  await page.$eval('#input', (node) => { node.value = ''; });
  await page.type('#input', input);
}

for (const browser of kBrowsers) {
  const missing = find(browser) ? false : `no ${browser.commands[0]} on PATH (or set ${browser.variable})`;
  describe(browser.name, { skip: missing }, () => {
    let instance;
    let page;
    let profile;
    before(async () => {
      profile = mkdtempSync(join(tmpdir(), 'page-test-profile-'));
      instance = await launch(browser, profile);
      page = await instance.newPage();
      page.on('pageerror', (error) => console.error(`${browser.name}: page error:`, error));
      await page.goto(`${origin}/index.html`);
      await page.waitForSelector('body[data-ready="yes"]');
    });
    after(async () => {
      await instance?.close();
      if (profile) rmSync(profile, { recursive: true, force: true });
    });

    test('every shipped example gives its expected outcome and node\'s bytes', async () => {
      assert.ok(catalogue.examples.length > 0);
      for (const example of catalogue.examples) {
        const { input, output } = names(example.program);
        const dir = join(source, 'examples', example.program, example.name);
        const directory = plainDirectory([[input, readFileSync(join(dir, input))]]);
        const result = await inPage(page, example.program, directory);
        const label = `${example.program}/${example.name}`;
        assert.equal(result.status, Number(readFileSync(join(dir, 'status.expected'), 'utf8')), label);
        const expected = join(dir, `${output}.expected`);
        if (existsSync(expected)) {
          assert.deepEqual(result.files.get(output), readFileSync(expected), label);
        } else {
          assert.equal(result.files.has(output), false, `${label}: the output file was touched`);
        }
        const node = underNode(moduleUnderNode(example.program), directory);
        assert.deepEqual(result.stdout, node.stdout, `${label}: report`);
        assert.deepEqual(result.files, node.files, label);
        // Standard error is a terminal to the module: a stop writes its line.
        const stopLine = result.stderr.toString('latin1');
        if (result.status === 0) assert.equal(stopLine, '', label);
        else assert.match(stopLine, new RegExp(`^${example.program}: run-time error ${result.status}: [^\n]+\n$`), label);
      }
    });

    test("the page's rows give the outcome of the modules under node", async () => {
      const rows = kRows.map(([program, input]) => [program, input, 'only the input', (i) => [[i.name, i.bytes]]]);
      for (const [program, input] of kStateInputs) {
        for (const [state, layout] of kStates) rows.push([program, input, state, layout]);
      }
      for (const [program, input, state, layout] of rows) {
        const { input: name, output } = names(program);
        const directory = plainDirectory(layout({ name, bytes: Buffer.from(input, 'latin1') }, output));
        const expected = underNode(moduleUnderNode(program), directory);
        const result = await inPage(page, program, directory);
        const label = `${program} on ${JSON.stringify(input)}, ${state}`;
        assert.equal(result.status, expected.status, label);
        assert.deepEqual(result.stdout, expected.stdout, label);
        assert.deepEqual(result.files, expected.files, label);
      }
    });

    test('a person runs examples and typed inputs and sees every part of the outcome', async () => {
      // A failed run shows its words, in the live region beside the status.
      assert.match(await clickExample(page, 'partcount/not-a-number'), /^106 /);
      assert.equal(await text(page, '#stop-line'),
        `partcount: run-time error 106: invalid number: ${names('partcount').input}`);
      assert.equal(await page.$eval('#status', (node) => node.closest('[role="status"]')?.id), 'status-region');
      assert.equal(await page.$eval('#download', (node) => node.hidden), true);

      // An answer: shown with the sign of CR, and saved as the file's bytes.
      assert.match(await clickExample(page, 'partcount/seven-into-three'), /^0 /);
      assert.equal(await text(page, '#stop-line'), '');
      assert.equal(await text(page, '#output'), '4↵\n');
      const saved = await page.$eval('#download', async (node) => ({ name: node.download,
        bytes: [...new Uint8Array(await (await fetch(node.href)).arrayBuffer())] }));
      assert.deepEqual(saved, { name: names('partcount').output, bytes: [...Buffer.from('4\r\n')] });

      // Enter on Run runs, and Run keeps the focus for the next Enter.
      await typeInput(page, 'partcount', '-1 -1\n');
      await page.focus('#run');
      assert.match(await statusAfterRun(page, () => page.keyboard.press('Enter')), /^201 /);
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'run');
      assert.match(await statusAfterRun(page, () => page.keyboard.press('Enter')), /^201 /);
      assert.equal(await text(page, '#output'), '(empty)');
      // The long report is folded to its first lines until asked for all:
      // the error line, the address again, 257 call lines and the empty line.
      assert.match(await text(page, '#report'), /^Runtime error 201 at 0x[0-9A-F]{8}↵\n/);
      assert.ok((await text(page, '#report')).split('\n').length < 20);
      await page.click('#fold');
      assert.equal((await text(page, '#report')).split('\n').length - 1, 260);

      // Each program keeps its own input.
      await typeInput(page, 'treeorder', 'AB\nAB\n');
      await page.click('input[value="partcount"]');
      assert.equal(await page.$eval('#input', (node) => node.value), '-1 -1\n');
      await page.click('input[value="treeorder"]');
      assert.equal(await page.$eval('#input', (node) => node.value), 'AB\nAB\n');
      assert.match(await statusAfterRun(page, () => page.click('#run')), /^0 /);
      assert.equal(await text(page, '#output'), 'BA↵\n');

      // A chosen file's bytes 0x80 to 0x9F stay themselves through an edit
      // in the box; treeorder writes them back in its answer.
      const chosen = join(mkdtempSync(join(tmpdir(), 'page-test-file-')), names('treeorder').input);
      writeFileSync(chosen, Buffer.from('A\x80\x9f\xe9\r\nA\x80\x9f\xe9\r\n', 'latin1'));
      await (await page.$('#file')).uploadFile(chosen);
      await page.waitForFunction(() => document.getElementById('input').value.startsWith('A\x80'));
      rmSync(dirname(chosen), { recursive: true, force: true });
      await page.click('#input');
      await page.keyboard.press('End');
      await page.keyboard.type('x');
      await page.keyboard.press('Backspace');
      assert.match(await statusAfterRun(page, () => page.click('#run')), /^0 /);
      const answer = await page.$eval('#download', async (node) =>
        [...new Uint8Array(await (await fetch(node.href)).arrayBuffer())]);
      assert.deepEqual(Buffer.from(answer), Buffer.from('\xe9\x9f\x80A\r\n', 'latin1'));

      // A typed character that is not one byte is refused with a word.
      await page.click('#input');
      await page.keyboard.type('€');
      assert.match(await statusAfterRun(page, () => page.click('#run')), /^not run: .*€.*not one byte/);

      // Every program's line says what it computes and links its manual page.
      for (const entry of catalogue.programs) {
        const line = await page.$eval(`input[value="${entry.name}"]`,
          (node) => node.closest('div').querySelector('p').textContent);
        assert.ok(line.toLowerCase().startsWith(entry.summary.toLowerCase()), line);
        const manual = await page.$eval(`input[value="${entry.name}"]`, async (node) => {
          const response = await fetch(node.closest('div').querySelector('a').href);
          return { ok: response.ok, text: await response.text() };
        });
        assert.ok(manual.ok && manual.text.includes(entry.name.toUpperCase()), entry.name);
      }
    });

    test('after an example the status is on the screen, at each width', async () => {
      mkdirSync(shots, { recursive: true });
      for (const size of kWidths) {
        await page.setViewport(size);
        await page.evaluate(() => window.scrollTo(0, 0));
        assert.match(await clickExample(page, 'treeorder/six-nodes'), /^0 /);
        const box = await page.$eval('#status', (node) => {
          const { top, bottom } = node.getBoundingClientRect();
          return { top, bottom, height: window.innerHeight };
        });
        assert.ok(box.top >= 0 && box.bottom <= box.height, `${size.width}: ${JSON.stringify(box)}`);
        const shot = join(shots, `page-${browser.name}-${size.width}x${size.height}.png`);
        await page.screenshot({ path: shot, fullPage: true });
        assert.ok(statSync(shot).size > 0);
      }
    });

    test('with a dark scheme preferred the page is dark', async () => {
      let darkBrowser;
      let darkProfile;
      let darkPage = page;
      try {
        if (browser.name === 'firefox') {
          // Firefox takes the preference from its settings, at its start.
          darkProfile = mkdtempSync(join(tmpdir(), 'page-test-profile-'));
          darkBrowser = await launch(browser, darkProfile, { dark: true });
          darkPage = await darkBrowser.newPage();
        } else {
          await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
        }
        await darkPage.goto(`${origin}/index.html`);
        await darkPage.waitForSelector('body[data-ready="yes"]');
        const colour = await darkPage.$eval('body', (node) => getComputedStyle(node).backgroundColor);
        const [r, g, b] = colour.match(/\d+/g).map(Number);
        assert.ok(r + g + b < 3 * 64, colour);
      } finally {
        if (darkBrowser) await darkBrowser.close();
        else await page.emulateMediaFeatures([]);
        if (darkProfile) rmSync(darkProfile, { recursive: true, force: true });
      }
    });
  });
}
