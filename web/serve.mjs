// A small static server for the page's deploy folder, on the loopback interface only:
//   node web/serve.mjs [FOLDER] [PORT]     (default build-web/site, 8014; 0 picks a free port)
// It serves the files of that one folder and nothing outside it, GET and HEAD
// only; a request it cannot read gets 400, and the server goes on.
//
// Each file is opened once, by a walk from the folder that follows no link
// (Linux: each step opens the next name inside the folder already open, with
// O_NOFOLLOW), and is served from that open handle only if it is a regular
// file: a name swapped for a link or a FIFO between two requests is never
// followed or waited on. The body streams from the handle at the pace the
// client reads, so memory grows with the connections, which are bounded, and
// never with what a client leaves unread; a client slow to send its request
// or idle too long is closed. A browser that takes brotli or gzip gets the
// folder's twin of the file (NAME.br, NAME.gz), with Vary; every answer has an
// ETag, and If-None-Match gets 304; a single byte range gets 206.
import {createServer} from 'node:http';
import {constants, statSync} from 'node:fs';
import {open, realpath} from 'node:fs/promises';
import {extname, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
// The twins a browser may be sent instead, best first.
const encodings = [['br', '.br'], ['gzip', '.gz']];

// The names a request's path walks through inside the folder, or a status
// to answer with instead: 400 for a path that cannot be read, 404 for one
// that leaves the folder.
function namesOf(url) {
  let path;
  try {
    // Only the path counts; "//a:99999/" is a path too, never a host.
    path = decodeURIComponent(new URL('http://localhost' + (url.startsWith('/') ? url : '/' + url)).pathname);
  } catch {
    return {status: 400};
  }
  if (path.includes('\0')) return {status: 400};
  const names = (path.endsWith('/') ? path + 'index.html' : path).split('/').filter((name) => name !== '');
  if (names.some((name) => name === '.' || name === '..')) return {status: 404};
  return {names};
}

// The regular file at these names inside the open folder, open, with its
// status; null when there is none (a link, a FIFO, a folder, nothing).
async function openInside(folder, names) {
  let at = folder;
  try {
    for (const [i, name] of names.entries()) {
      const last = i === names.length - 1;
      // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a writer.
      const flags = constants.O_RDONLY | constants.O_NOFOLLOW | (last ? constants.O_NONBLOCK : constants.O_DIRECTORY);
      const next = await open(`/proc/self/fd/${at.fd}/${name}`, flags);
      if (at !== folder) await at.close();
      at = next;
    }
    const status = await at.stat();
    if (status.isFile()) return {handle: at, status};
  } catch {
    // no such file here
  }
  if (at !== folder) await at.close();
  return null;
}

// The one byte range a Range header asks for in a file of this size:
// {start, end} (end included), 'unsatisfiable', or null to send it whole (no
// header, several ranges, or one this server does not read).
function rangeOf(header, size) {
  const match = /^bytes=(\d*)-(\d*)$/.exec((header || '').trim());
  if (!match || (match[1] === '' && match[2] === '')) return null;
  if (match[1] === '') {
    const length = Number(match[2]);
    if (length === 0) return 'unsatisfiable';
    return {start: Math.max(0, size - length), end: size - 1};
  }
  const start = Number(match[1]);
  const end = match[2] === '' ? size - 1 : Math.min(Number(match[2]), size - 1);
  if (match[2] !== '' && Number(match[2]) < start) return null;
  return start >= size ? 'unsatisfiable' : {start, end};
}

const accepts = (header, coding) => (header || '').split(',').some((part) => {
  const [name, ...parameters] = part.trim().toLowerCase().split(';').map((text) => text.trim());
  const quality = parameters.find((parameter) => parameter.startsWith('q='));
  return name === coding && !(quality && Number(quality.slice(2)) === 0);
});

// serveFolder(FOLDER, PORT, options): the server, listening. Options, for the
// tests: cacheControl (what every answer says, "no-cache" by default),
// connections (at most this many at once), headersTimeout and idleTimeout (ms).
export async function serveFolder(folder, port = 0, options = {}) {
  const {cacheControl = 'no-cache', connections = 256, headersTimeout = 10000, idleTimeout = 30000} = options;
  const root = await realpath(resolve(folder));
  const rootHandle = await open(root, constants.O_RDONLY | constants.O_DIRECTORY);
  const server = createServer({headersTimeout, requestTimeout: headersTimeout * 3,
                               connectionsCheckingInterval: Math.min(1000, headersTimeout / 4)},
                              (request, response) => answer(request, response).catch(() => {
                                if (!response.headersSent) response.writeHead(500).end();
                                else response.destroy();
                              }));

  async function answer(request, response) {
    const headers = {'X-Content-Type-Options': 'nosniff', 'Cache-Control': cacheControl};
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, {...headers, Allow: 'GET, HEAD'}).end();
      return;
    }
    const {names, status} = namesOf(request.url);
    const file = names && names.length ? await openInside(rootHandle, names) : null;
    if (!file) {
      response.writeHead(status || 404, headers).end();
      return;
    }
    const name = names.at(-1);
    let {handle, status: stat} = file;
    headers['Content-Type'] = types[extname(name)] || 'application/octet-stream';
    const asked = request.headers.range;
    let coding = '';
    // A twin only for the whole file, and only a smaller one; a range is of
    // the file itself.
    for (const [candidate, suffix] of asked ? [] : encodings) {
      if (!accepts(request.headers['accept-encoding'], candidate)) continue;
      const twin = await openInside(rootHandle, [...names.slice(0, -1), name + suffix]);
      if (!twin) continue;
      if (twin.status.size >= stat.size) {
        await twin.handle.close();
        continue;
      }
      await handle.close();
      ({handle, status: stat} = twin);
      coding = candidate;
      headers['Content-Encoding'] = candidate;
      break;
    }
    headers.Vary = 'Accept-Encoding';
    headers.ETag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${coding ? '-' + coding : ''}"`;
    headers['Accept-Ranges'] = 'bytes';
    const wanted = request.headers['if-none-match'];
    if (wanted && wanted.split(',').some((tag) => tag.trim().replace(/^W\//, '') === headers.ETag)) {
      await handle.close();
      response.writeHead(304, headers).end();
      return;
    }
    let range = coding ? null : rangeOf(asked, stat.size);
    if (request.headers['if-range'] && request.headers['if-range'] !== headers.ETag) range = null;
    if (range === 'unsatisfiable') {
      await handle.close();
      response.writeHead(416, {...headers, 'Content-Range': `bytes */${stat.size}`}).end();
      return;
    }
    const start = range ? range.start : 0;
    const end = range ? range.end : stat.size - 1;
    if (range) headers['Content-Range'] = `bytes ${start}-${end}/${stat.size}`;
    response.writeHead(range ? 206 : 200, {...headers, 'Content-Length': end - start + 1});
    if (request.method === 'HEAD' || end < start) {
      await handle.close();
      response.end();
      return;
    }
    const body = handle.createReadStream({start, end, highWaterMark: 16384});
    body.on('error', () => response.destroy());
    response.on('close', () => body.destroy());
    body.pipe(response);
  }

  server.maxConnections = connections;
  server.keepAliveTimeout = Math.min(5000, idleTimeout);
  // A connection with nothing read or written for this long, a client that
  // stopped reading among them, is closed.
  server.setTimeout(idleTimeout, (socket) => socket.destroy());
  // A request line Node cannot parse: 400, and the server goes on.
  server.on('clientError', (error, socket) => {
    if (socket.writable && error.code !== 'ERR_HTTP_REQUEST_TIMEOUT') {
      socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
    } else {
      socket.destroy();
    }
  });
  server.on('close', () => rootHandle.close().catch(() => {}));
  return new Promise((done, failed) => {
    server.once('error', failed);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const fail = (message) => {
    console.error('serve.mjs: ' + message);
    process.exit(2);
  };
  const folder = process.argv[2] || 'build-web/site';
  const portText = process.argv[3] ?? '8014';
  if (process.argv.length > 4) fail('usage: node web/serve.mjs [FOLDER] [PORT]');
  if (!/^\d{1,5}$/.test(portText) || Number(portText) > 65535) fail(`the port is 0 to 65535, not '${portText}'`);
  let isFolder = false;
  try {
    isFolder = statSync(folder).isDirectory();
  } catch {
    // missing: said below
  }
  if (!isFolder) fail(`${resolve(folder)} is no folder: build the page first (scripts/web.sh --build)`);
  try {
    const server = await serveFolder(folder, Number(portText));
    console.log(`Serving ${resolve(folder)} at http://127.0.0.1:${server.address().port}/ (Ctrl-C ends it)`);
  } catch (error) {
    fail(`cannot listen on 127.0.0.1 port ${portText}: ${error.code || error.message}`);
  }
}
