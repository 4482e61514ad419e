// A small static server for the page's deploy folder, on the loopback interface only:
//   node web/serve.mjs [FOLDER] [PORT]     (default build-web/site, 8014; 0 picks a free port)
// It serves the files of that one folder and nothing outside it, GET and HEAD
// only; a request it cannot read gets 400, and the server goes on.
import {createServer} from 'node:http';
import {readFile, realpath, stat} from 'node:fs/promises';
import {statSync} from 'node:fs';
import {extname, join, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// The file a request's path names inside the folder, or a status to answer
// with instead: 400 for a path that cannot be read, 404 for one outside it.
async function fileOf(root, url) {
  let path;
  try {
    // Only the path counts; "//a:99999/" is a path too, never a host.
    path = decodeURIComponent(new URL('http://localhost' + (url.startsWith('/') ? url : '/' + url)).pathname);
  } catch {
    return {status: 400};
  }
  if (path.includes('\0')) return {status: 400};
  const named = resolve(join(root, path.endsWith('/') ? path + 'index.html' : path));
  if (!named.startsWith(root + sep)) return {status: 404};
  try {
    // A link inside the folder that leads out of it counts as outside.
    const file = await realpath(named);
    if (!file.startsWith(root + sep) || !(await stat(file)).isFile()) return {status: 404};
    return {file};
  } catch {
    return {status: 404};
  }
}

export async function serveFolder(folder, port = 0) {
  const root = await realpath(resolve(folder));
  const server = createServer(async (request, response) => {
    const headers = {'X-Content-Type-Options': 'nosniff', 'Cache-Control': 'no-cache'};
    try {
      if (request.method !== 'GET' && request.method !== 'HEAD') {
        response.writeHead(405, {...headers, Allow: 'GET, HEAD'}).end();
        return;
      }
      const {file, status} = await fileOf(root, request.url);
      if (!file) {
        response.writeHead(status, headers).end();
        return;
      }
      const body = await readFile(file);
      response.writeHead(200, {...headers, 'Content-Type': types[extname(file)] || 'application/octet-stream',
                               'Content-Length': body.length});
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      if (!response.headersSent) response.writeHead(500, headers);
      response.end();
    }
  });
  // A request line Node cannot parse: 400, and the server goes on.
  server.on('clientError', (error, socket) => {
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
    else socket.destroy();
  });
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
