import { bookmarks } from './bookmarks.js';

// The favorites to and from a bookmarks file of other browsers. A file is read from what the user
// picks in the file picker (on the desktop too, where the web view opens GTK's file chooser). The
// web edition saves through a download; the desktop program writes only where the user chose in
// its own save dialog.
// deps: host, store, toast(msg, isErr), importButton, exportButton, fileInput.
const EXPORT_NAME = 'bookmarks.html';

// What an import did, as the toast says it.
export function importSummary(r, skipped) {
  if (!r.added && !r.duplicates && !r.overCap) {
    return skipped ? '没有可导入的网页书签（跳过 ' + skipped + ' 个非网页地址）' : '此文件中没有书签';
  }
  let text = '已导入 ' + r.added + ' 个收藏';
  if (r.duplicates) text += '，' + r.duplicates + ' 个已在收藏中';
  if (skipped) text += '，跳过 ' + skipped + ' 个非网页地址';
  if (r.overCap) text += '，收藏已满，' + r.overCap + ' 个未导入';
  return text;
}

export function createBookmarkFiles(deps) {
  const { host, store } = deps;

  async function importFile(file) {
    let text;
    try {
      text = await file.text();
    } catch (_) {
      deps.toast('无法读取文件：' + file.name, true);
      return;
    }
    const parsed = bookmarks.parse(text);
    const r = store.importFavorites(parsed.records);
    deps.toast(importSummary(r, parsed.skipped), !r.added);
  }

  function downloadText(text, name) {
    const url = URL.createObjectURL(new Blob([text], { type: 'text/html;charset=utf-8' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.hidden = true;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  async function exportFile() {
    const list = store.favorites();
    if (!list.length) {
      deps.toast('还没有收藏，无可导出', true);
      return;
    }
    const text = bookmarks.write(list);
    if (!host.desktop) {
      downloadText(text, EXPORT_NAME);
      deps.toast('已导出 ' + list.length + ' 个收藏');
      return;
    }
    try {
      const where = await host.invoke('ovixSR_bookmarks_export', { text: text, name: EXPORT_NAME });
      if (where) deps.toast('已导出 ' + list.length + ' 个收藏到 ' + where);
    } catch (e) {
      deps.toast('导出失败：' + (e && e.message ? e.message : String(e)), true);
    }
  }

  function bind() {
    deps.importButton.addEventListener('click', () => deps.fileInput.click());
    deps.fileInput.addEventListener('change', () => {
      const file = deps.fileInput.files && deps.fileInput.files[0];
      deps.fileInput.value = '';
      if (file) importFile(file);
    });
    deps.exportButton.addEventListener('click', exportFile);
  }

  return { bind, importFile, exportFile };
}
