// Leaves a gzip and a brotli twin (NAME.gz, NAME.br) beside each file of the
// page's deploy folder, for a server that sends them to a browser that takes
// them (web/serve.mjs does): node web/compress.mjs FOLDER. Both at their
// smallest, and the same bytes from the same file at every build.
import {readdirSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const folder = process.argv[2];
if (!folder || process.argv.length > 3) {
  console.error('usage: node web/compress.mjs FOLDER');
  process.exit(2);
}
for (const name of readdirSync(folder)) {
  const file = join(folder, name);
  if (/\.(gz|br)$/.test(name) || !statSync(file).isFile()) continue;
  const bytes = readFileSync(file);
  writeFileSync(file + '.gz', gzipSync(bytes, {level: 9}));
  writeFileSync(file + '.br', brotliCompressSync(bytes, {params: {
    [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
    [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}}));
}
