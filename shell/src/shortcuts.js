// Keyboard shortcuts, caught before the focused control sees them.
// deps: tabs, addr (the address input), chrome (hideMenu, menuOpen), dialogs (closeModals, anyOpen),
// zoom (stepBy, reset).
export function createShortcuts(deps) {
  const { tabs, addr, chrome, dialogs } = deps;

  function onShortcut(e) {
    const ctrl = e.ctrlKey || e.metaKey;
    const key = e.key;
    let handled = true;
    if (ctrl && !e.altKey && key === 'Tab') tabs.cycleTab(e.shiftKey ? -1 : 1);
    else if (ctrl && !e.shiftKey && !e.altKey && (key === 't' || key === 'T')) tabs.newTab();
    else if (ctrl && !e.shiftKey && !e.altKey && (key === 'w' || key === 'W')) tabs.closeActive();
    else if ((ctrl && !e.altKey && (key === 'l' || key === 'L')) || key === 'F6') {
      addr.focus();
      addr.select();
    } else if ((ctrl && !e.altKey && (key === 'r' || key === 'R')) || key === 'F5') tabs.reload();
    else if (ctrl && !e.altKey && (key === '+' || key === '=' || e.code === 'NumpadAdd')) deps.zoom.stepBy(1);
    else if (ctrl && !e.altKey && (key === '-' || key === '_' || e.code === 'NumpadSubtract')) deps.zoom.stepBy(-1);
    else if (ctrl && !e.altKey && (key === '0' || e.code === 'Numpad0')) deps.zoom.reset();
    else if (e.altKey && !ctrl && key === 'ArrowLeft') tabs.goBack();
    else if (e.altKey && !ctrl && key === 'ArrowRight') tabs.goForward();
    else if (key === 'Escape' && (chrome.menuOpen() || dialogs.anyOpen())) {
      chrome.hideMenu();
      dialogs.closeModals();
    } else if (key === 'Escape' && tabs.busy(tabs.activeTab())) tabs.stop();
    else handled = false;
    if (handled) {
      e.preventDefault();
      e.stopPropagation();
    }
  }

  function bind() {
    document.addEventListener('keydown', onShortcut, true);
  }

  return { bind };
}
