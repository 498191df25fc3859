// The dialog that clears browsing data: each kind (history, the record of the last session's
// tabs, the sites' zoom levels, the pages kept for back and forward, the cookies the page proxy
// keeps) is cleared only when the user ticks it.
// deps: modal (the dialog), button (its clear button), clearers ({ history, session, zoom, pages,
// cookies }: each clears one kind; one may return a promise), toast(text, isError), closeModals().
export function createClearData(deps) {
  const { modal, button, clearers } = deps;

  function chosen() {
    return [...modal.querySelectorAll('input[type="checkbox"]')].filter((c) => c.checked).map((c) => c.name);
  }

  function clearChosen() {
    const kinds = chosen().filter((k) => typeof clearers[k] === 'function');
    if (!kinds.length) {
      deps.toast('请先勾选要清除的数据', true);
      return;
    }
    // Each kind is cleared at once; the cookies are forgotten by the proxy, which answers later.
    const pending = kinds.map((k) => {
      try { return Promise.resolve(clearers[k]()); } catch (e) { return Promise.reject(e); }
    });
    deps.closeModals();
    Promise.all(pending).then(
      () => deps.toast('所选数据已清除'),
      (e) => deps.toast('部分数据未能清除：' + ((e && e.message) || e), true));
  }

  function bind() {
    button.addEventListener('click', clearChosen);
  }

  return { bind };
}
