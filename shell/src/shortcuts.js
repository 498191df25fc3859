import { commandOf } from './key_map.js';

// The shell's one keyboard listener: it takes each key before the focused control sees it, asks
// the key map (key_map.js) which action the key is for, and runs it.
// deps: tabs, addr (the address input), chrome (hideMenu, menuOpen), dialogs (closeModals, anyOpen),
// zoom (stepBy, reset), contextMenu (isOpen, close, moveFocus), find (open, close, isOpen, step),
// selection (hasSelection, selectAll, copy), session (reopen), links (hasFocus, step, follow, controlFocus),
// pages (viewSource, fullScreen, openFile, savePage, print, openDownloads), caret (isOn, toggle,
// move), linux (Alt+digit picks a tab).
const TAKEN = 1;
const PASS = 2;

export function createShortcuts(deps) {
  const { tabs, addr, chrome, dialogs, zoom, contextMenu, find, selection, links, pages } = deps;

  function isEditable(node) {
    return !!node && (node.tagName === 'INPUT' || node.tagName === 'TEXTAREA' || node.isContentEditable);
  }

  const conditions = {
    contextMenu: () => contextMenu.isOpen(),
    panel: () => chrome.menuOpen() || dialogs.anyOpen(),
    find: () => find.isOpen(),
    busy: () => tabs.busy(tabs.activeTab()),
    pageKeys: () => !isEditable(document.activeElement),
    selection: () => !isEditable(document.activeElement) && selection.hasSelection(),
    linkFocus: () => links.hasFocus(),
    controlFocus: () => !!links.controlFocus && links.controlFocus(),
    caret: () => deps.caret.isOn() && !isEditable(document.activeElement) && !chrome.menuOpen() && !dialogs.anyOpen(),
    linux: () => !!deps.linux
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
    selectTab: (n) => tabs.selectAt(n),
    lastTab: () => tabs.selectAt(-1),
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
    startPage: () => tabs.navigate('about:start'),
    toggleFavorite: () => dialogs.toggleFavorite(),
    openHistory: () => dialogs.openHistory(),
    openFavorites: () => dialogs.openModal('modal-favorites'),
    viewSource: () => pages.viewSource(),
    openFile: () => pages.openFile(),
    savePage: () => pages.savePage(),
    print: () => pages.print(),
    openDownloads: () => pages.openDownloads(),
    fullScreen: () => pages.fullScreen(),
    clearData: () => dialogs.openModal('modal-clear'),
    followLink: () => links.follow({}),
    openLinkBehind: () => links.follow({ ctrlKey: true }),
    openLinkInFront: () => links.follow({ ctrlKey: true, shiftKey: true }),
    nextLink: () => (links.step(1) ? TAKEN : PASS),
    previousLink: () => (links.step(-1) ? TAKEN : PASS),
    openFind: () => find.open(),
    findNext: () => find.step(1),
    findPrevious: () => find.step(-1),
    toggleCaret: () => deps.caret.toggle(),
    moveCaret: (key, e) => deps.caret.move(key, e),
    selectAll: () => selection.selectAll(),
    copy: () => selection.copy()
  };

  // An action that returns PASS leaves the key to the focused control (Tab past the last link).
  function onKey(e) {
    const c = commandOf(e, (name) => conditions[name]());
    if (!c || actions[c.action](c.arg, e) === PASS) return;
    e.preventDefault();
    e.stopPropagation();
  }

  function bind() {
    document.addEventListener('keydown', onKey, true);
  }

  return { bind };
}
