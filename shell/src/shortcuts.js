import { actionOf } from './key_map.js';

// The shell's one keyboard listener: it takes each key before the focused control sees it, asks
// the key map (key_map.js) which action the key is for, and runs it.
// deps: tabs, addr (the address input), chrome (hideMenu, menuOpen), dialogs (closeModals, anyOpen),
// zoom (stepBy, reset), contextMenu (isOpen, close, moveFocus), find (open, close, isOpen, step),
// selection (hasSelection, selectAll, copy), session (reopen).
export function createShortcuts(deps) {
  const { tabs, addr, chrome, dialogs, zoom, contextMenu, find, selection } = deps;

  function isEditable(node) {
    return !!node && (node.tagName === 'INPUT' || node.tagName === 'TEXTAREA' || node.isContentEditable);
  }

  const conditions = {
    contextMenu: () => contextMenu.isOpen(),
    panel: () => chrome.menuOpen() || dialogs.anyOpen(),
    find: () => find.isOpen(),
    busy: () => tabs.busy(tabs.activeTab()),
    pageKeys: () => !isEditable(document.activeElement),
    selection: () => !isEditable(document.activeElement) && selection.hasSelection()
  };

  const actions = {
    closeContextMenu: () => contextMenu.close(),
    contextMenuNext: () => contextMenu.moveFocus(1),
    contextMenuPrevious: () => contextMenu.moveFocus(-1),
    closePanels: () => {
      chrome.hideMenu();
      dialogs.closeModals();
    },
    closeFind: () => find.close(),
    stop: () => tabs.stop(),
    nextTab: () => tabs.cycleTab(1),
    previousTab: () => tabs.cycleTab(-1),
    newTab: () => tabs.newTab(),
    reopenTab: () => deps.session.reopen(),
    closeTab: () => tabs.closeActive(),
    focusAddress: () => {
      addr.focus();
      addr.select();
    },
    reload: () => tabs.reload(),
    zoomIn: () => zoom.stepBy(1),
    zoomOut: () => zoom.stepBy(-1),
    zoomReset: () => zoom.reset(),
    back: () => tabs.goBack(),
    forward: () => tabs.goForward(),
    openFind: () => find.open(),
    findNext: () => find.step(1),
    findPrevious: () => find.step(-1),
    selectAll: () => selection.selectAll(),
    copy: () => selection.copy()
  };

  function onKey(e) {
    const action = actionOf(e, (name) => conditions[name]());
    if (!action) return;
    e.preventDefault();
    e.stopPropagation();
    actions[action]();
  }

  function bind() {
    document.addEventListener('keydown', onKey, true);
  }

  return { bind };
}
