// Loads the shell's DOM-free parts from shell/src as node modules.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const src = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'shell', 'src');

export const charrefs = require(path.join(src, 'charrefs.js'));
export const addresses = require(path.join(src, 'addresses.js'));
export const strings = require(path.join(src, 'strings.js'));
export const pages = require(path.join(src, 'pages.js'));
export const picture = require(path.join(src, 'picture.js'));
export const resultScan = require(path.join(src, 'result_scan.js'));
export const charset = require(path.join(src, 'charset.js'));
export const content = require(path.join(src, 'content.js'));
export const budget = require(path.join(src, 'budget.js'));
export const textfit = require(path.join(src, 'textfit.js'));
export const pageZoom = require(path.join(src, 'zoom.js'));
export const textmodel = require(path.join(src, 'textmodel.js'));
export const fragments = require(path.join(src, 'fragments.js'));
export const sessionRecord = require(path.join(src, 'session_record.js'));
export const sourceView = require(path.join(src, 'source_view.js'));
export const storedValues = require(path.join(src, 'store.js'));
