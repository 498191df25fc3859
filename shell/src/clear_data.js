// The dialog that clears browsing data: each kind (history, the record of the last session's
// tabs, the sites' zoom levels, the pages kept for back and forward) is cleared only when the user
// ticks it.
// deps: modal (the dialog), button (its clear button), clearers ({ history, session, zoom, pages }: each
// clears one kind), toast(text, isError), closeModals().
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
    for (const k of kinds) clearers[k]();
    deps.closeModals();
    deps.toast('所选数据已清除');
  }

  function bind() {
    button.addEventListener('click', clearChosen);
  }

  return { bind };
}
