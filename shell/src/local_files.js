import { addresses } from './addresses.js';
import { charset } from './charset.js';
import { content } from './content.js';

// Local HTML and text files, opened only by the user: Ctrl+O, a typed file: address or path, or a
// file dropped on the window. The web edition reads the file the user picks in the browser's file
// picker; the desktop program opens its own file dialog and reads the file the user chose there,
// so no address in a page can make it read anything.
// deps: host, toast(msg, isErr), show(url, html, name) (the page in the active tab).
const HTML_NAMES = /\.(html?|xhtml|shtml)$/i;
const TEXT_NAMES = /\.(txt|text|md|markdown|log|csv|tsv|json|xml|ini|conf|cfg|ya?ml|js|mjs|css|c|cc|cpp|h|hpp|py|sh|rs|go|java)$/i;

// The page shown for a file's bytes, or null when it is neither HTML nor text. No DOM.
export function localPage(url, name, bytes) {
  let kind = HTML_NAMES.test(name) ? 'html' : TEXT_NAMES.test(name) ? 'text' : '';
  if (!kind) {
    const type = content.sniff(bytes.subarray(0, content.SNIFF_BYTES));
    if (type !== 'text/html') return null;
    // Without a telling name, text that does not start like markup is shown as text.
    const bom = bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf ? 3 : 0;
    const head = new TextDecoder('latin1').decode(bytes.subarray(bom, 512)).trimStart();
    kind = head.startsWith('<') ? 'html' : 'text';
  }
  const text = charset.decode(bytes, kind === 'html' ? 'text/html' : 'text/plain');
  return kind === 'html' ? text : content.textPage(url, text, name);
}

function base64Bytes(b64) {
  const bin = atob(b64);
  const out = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
  return out;
}

export function createLocalFiles(deps) {
  const { host } = deps;
  let picker = null;

  function showBytes(url, name, bytes) {
    if (bytes.length > content.SIZE_LIMIT) {
      deps.toast('文件过大（超过 20 MB），无法打开', true);
      return;
    }
    const html = localPage(url, name, bytes);
    if (html === null) {
      deps.toast('只能打开 HTML 或文本文件：' + name, true);
      return;
    }
    deps.show(url, html, name);
  }

  // A file the page received (picked or dropped): its path is not known, so its address names
  // the file alone.
  async function showFile(file) {
    if (file.size > content.SIZE_LIMIT) {
      deps.toast('文件过大（超过 20 MB），无法打开', true);
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (_) {
      deps.toast('无法读取文件：' + file.name, true);
      return;
    }
    showBytes('file:///' + encodeURIComponent(file.name), file.name, bytes);
  }

  function filePicker() {
    if (picker) return picker;
    picker = document.createElement('input');
    picker.type = 'file';
    picker.accept = '.html,.htm,.xhtml,.txt,text/html,text/plain';
    picker.hidden = true;
    picker.id = 'local-file';
    picker.addEventListener('change', () => {
      const file = picker.files && picker.files[0];
      picker.value = '';
      if (file) showFile(file);
    });
    document.body.appendChild(picker);
    return picker;
  }

  // The desktop program's file dialog, opened at `url`'s file when given.
  async function openOnDesktop(url) {
    let reply;
    try {
      reply = await host.invoke('ovixSR_file_open', { path: url ? addresses.filePath(url) : '' });
    } catch (e) {
      deps.toast('无法打开文件：' + (e && e.message ? e.message : String(e)), true);
      return;
    }
    if (reply === null || reply === undefined || reply === '') return; // the user cancelled
    let file;
    try {
      file = JSON.parse(reply);
    } catch (_) {
      deps.toast('无法打开文件', true);
      return;
    }
    showBytes(String(file.url), String(file.name), base64Bytes(String(file.data || '')));
  }

  // Asks the user for a file; `url` is the typed address, where the desktop's dialog starts.
  function open(url) {
    if (host.desktop) {
      openOnDesktop(url);
      return;
    }
    if (url) deps.toast('网页版不能直接读取本地路径，请在弹出的窗口中选择该文件');
    filePicker().click();
  }

  function hasFiles(e) {
    const types = e.dataTransfer ? Array.from(e.dataTransfer.types || []) : [];
    return types.indexOf('Files') >= 0;
  }

  // A file dropped anywhere on the window opens in the active tab; the web view never navigates
  // to it on its own.
  function bind() {
    window.addEventListener('dragover', (e) => {
      if (!hasFiles(e)) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = 'copy';
    });
    window.addEventListener('drop', (e) => {
      if (!hasFiles(e)) return;
      e.preventDefault();
      const file = e.dataTransfer.files && e.dataTransfer.files[0];
      if (file) showFile(file);
    });
  }

  return { open, showFile, bind };
}
