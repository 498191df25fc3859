// The key map: which action each key asks for, which row wins where several could take a key,
// and that the shell's one listener runs the part each action names.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { KEY_ROWS, actionOf, commandOf } from '../../shell/src/key_map.js';
import { createShortcuts } from '../../shell/src/shortcuts.js';

// "Ctrl+Shift+T" -> a keydown event as the browser gives it.
function press(spec, code) {
  const parts = spec.length > 1 && spec.endsWith('++') ? [...spec.slice(0, -2).split('+'), '+'] : spec.split('+');
  const key = parts.pop();
  return {
    key, code: code || '', ctrlKey: parts.includes('Ctrl'), metaKey: parts.includes('Meta'),
    shiftKey: parts.includes('Shift'), altKey: parts.includes('Alt')
  };
}

const holding = (...names) => (name) => names.includes(name);

test('keys and the actions they ask for', () => {
  const cases = [
    // [key as pressed, conditions that hold, action]
    ['Ctrl+t', [], 'newTab'],
    ['Ctrl+T', [], 'newTab'], // Caps Lock
    ['Meta+t', [], 'newTab'],
    ['Ctrl+Shift+T', [], 'reopenTab'],
    ['Ctrl+Alt+t', [], ''],
    ['Ctrl+Tab', [], 'nextTab'],
    ['Ctrl+Shift+Tab', [], 'previousTab'],
    ['Ctrl+w', [], 'closeTab'],
    ['Ctrl+l', [], 'focusAddress'],
    ['F6', [], 'focusAddress'],
    ['Ctrl+r', [], 'reload'],
    ['Ctrl+Shift+R', [], 'reload'],
    ['F5', [], 'reload'],
    ['Ctrl+F5', [], 'reload'],
    ['Ctrl+Shift++', [], 'zoomIn'], // Shift makes "+" on a US layout
    ['Ctrl+=', [], 'zoomIn'],
    ['Ctrl+-', [], 'zoomOut'],
    ['Ctrl+Shift+_', [], 'zoomOut'],
    ['Ctrl+0', [], 'zoomReset'],
    ['Alt+ArrowLeft', [], 'back'],
    ['Alt+ArrowRight', [], 'forward'],
    ['ArrowLeft', [], ''],
    ['F7', [], 'toggleCaret'],
    ['ArrowLeft', ['caret'], 'moveCaret'],
    ['Shift+ArrowDown', ['caret'], 'moveCaret'],
    ['Ctrl+Shift+End', ['caret'], 'moveCaret'],
    ['Ctrl+ArrowLeft', ['caret'], ''],
    ['Alt+ArrowLeft', ['caret'], 'back'],
    ['Ctrl+f', [], 'openFind'],
    ['F3', [], 'findNext'],
    ['Shift+F3', [], 'findPrevious'],
    ['Ctrl+a', ['pageKeys'], 'selectAll'],
    ['Ctrl+a', [], ''], // in a text field: the field selects its own text
    ['Ctrl+c', ['pageKeys'], ''], // nothing selected
    ['Ctrl+c', ['pageKeys', 'selection'], 'copy'],
    ['Escape', [], ''],
    ['Enter', ['contextMenu'], ''], // the focused item's own click
    ['Ctrl+PageDown', [], 'nextTab'],
    ['Ctrl+PageUp', [], 'previousTab'],
    ['PageDown', [], ''],
    ['Ctrl+9', [], 'lastTab'],
    ['Alt+9', ['linux'], 'lastTab'],
    ['Alt+9', [], ''],
    ['Alt+Home', [], 'startPage'],
    ['Home', [], ''],
    ['Ctrl+d', [], 'toggleFavorite'],
    ['Ctrl+h', [], 'openHistory'],
    ['Ctrl+Shift+B', [], 'openFavorites'],
    ['Ctrl+Shift+O', [], 'openFavorites'],
    ['Ctrl+b', [], ''],
    ['Ctrl+u', [], 'viewSource'],
    ['Ctrl+o', [], 'openFile'],
    ['Ctrl+p', [], 'print'],
    ['Ctrl+Shift+P', [], ''],
    ['Ctrl+Shift+o', [], 'openFavorites'],
    ['F11', [], 'fullScreen'],
    ['Ctrl+Shift+Delete', [], 'clearData'],
    ['Ctrl+Delete', [], ''],
    ['Enter', ['linkFocus'], 'followLink'],
    ['Ctrl+Enter', ['linkFocus'], 'openLinkBehind'],
    ['Shift+Enter', ['linkFocus'], 'openLinkInFront'],
    ['Enter', [], ''], // the address bar's own Enter
    ['Tab', ['linkFocus'], 'nextLink'],
    ['Shift+Tab', ['linkFocus'], 'previousLink'],
    ['Shift+Tab', [], ''],
    ['Tab', ['controlFocus'], 'nextLink'], // a form control: Tab goes on over the page
    ['Shift+Tab', ['controlFocus'], 'previousLink'],
    ['Enter', ['controlFocus'], ''], // the control's own Enter (a form's implicit submission)
    ['Tab', ['linkFocus', 'contextMenu'], 'closeContextMenu']
  ];
  for (const [spec, holds, want] of cases) {
    assert.equal(actionOf(press(spec), holding(...holds)), want, `${spec} with ${holds.join(', ') || 'nothing'}`);
  }
  assert.equal(actionOf(press('Ctrl++', 'NumpadAdd'), holding()), 'zoomIn');
  assert.equal(actionOf({ key: 'Unidentified', code: 'NumpadSubtract', ctrlKey: true }, holding()), 'zoomOut');
});

test('digits pick a tab by its place, the last with 9', () => {
  const cases = [
    // [key as pressed, conditions, code, action and tab]
    ['Ctrl+1', [], '', { action: 'selectTab', arg: 0 }],
    ['Ctrl+8', [], '', { action: 'selectTab', arg: 7 }],
    ['Ctrl+&', [], 'Digit1', { action: 'selectTab', arg: 0 }], // AZERTY: the key's place counts
    ['Alt+3', ['linux'], '', { action: 'selectTab', arg: 2 }],
    ['Alt+3', [], '', null],
    ['Ctrl+9', [], '', { action: 'lastTab', arg: undefined }],
    ['Ctrl+Alt+1', ['linux'], '', null]
  ];
  for (const [spec, holds, code, want] of cases) {
    assert.deepEqual(commandOf(press(spec, code), holding(...holds)), want, `${spec} with ${holds.join(', ') || 'nothing'}`);
  }
});

test('Escape closes the topmost layer first, then stops a load', () => {
  const cases = [
    [['contextMenu', 'panel', 'find', 'busy'], 'closeContextMenu'],
    [['panel', 'find', 'busy'], 'closePanels'],
    [['find', 'busy'], 'closeFind'],
    [['busy'], 'stop']
  ];
  for (const [holds, want] of cases) assert.equal(actionOf(press('Escape'), holding(...holds)), want, holds.join(', '));
  assert.equal(actionOf(press('Tab'), holding('contextMenu')), 'closeContextMenu');
  assert.equal(actionOf(press('Tab'), holding()), '');
  assert.equal(actionOf(press('ArrowDown'), holding('contextMenu')), 'contextMenuNext');
  assert.equal(actionOf(press('ArrowUp'), holding('contextMenu')), 'contextMenuPrevious');
});

test('no key is named twice for the same condition, so no row is unreachable', () => {
  const seen = new Set();
  for (const row of KEY_ROWS) {
    for (const key of row.keys) {
      const id = key + ' when ' + (row.when || 'always');
      assert.ok(!seen.has(id), id);
      seen.add(id);
    }
  }
});

test('the one listener runs the part each action names', () => {
  const calls = [];
  // A part whose methods record their calls, but for those it is given.
  const part = (name) => new Proxy({}, {
    get: (own, method) => own[method] || ((...args) => { calls.push(`${name}.${String(method)}(${args.join(',')})`); })
  });
  const open = { contextMenu: false, panel: false, find: false, busy: false, selected: false };
  const deps = {
    tabs: part('tabs'), addr: part('addr'), zoom: part('zoom'), session: part('session'),
    chrome: part('chrome'), dialogs: part('dialogs'), contextMenu: part('contextMenu'), find: part('find'),
    selection: part('selection'), links: part('links'), pages: part('pages'), linux: true
  };
  deps.contextMenu.isOpen = () => open.contextMenu;
  deps.chrome.menuOpen = () => open.panel;
  deps.dialogs.anyOpen = () => false;
  deps.find.isOpen = () => open.find;
  deps.tabs.activeTab = () => ({});
  deps.tabs.busy = () => open.busy;
  deps.selection.hasSelection = () => open.selected;
  deps.links.hasFocus = () => open.link;
  deps.links.step = (dir) => { calls.push(`links.step(${dir})`); return open.more; };
  let listener = null;
  globalThis.document = { activeElement: null, addEventListener: (type, fn, capture) => { if (type === 'keydown' && capture) listener = fn; } };
  try {
    createShortcuts(deps).bind();
    const cases = [
      // [key, what is open, the calls it makes]
      ['Ctrl+Tab', {}, ['tabs.cycleTab(1)']],
      ['Ctrl+Shift+Tab', {}, ['tabs.cycleTab(-1)']],
      ['Ctrl+t', {}, ['tabs.newTab()']],
      ['Ctrl+Shift+T', {}, ['session.reopen()']],
      ['Ctrl+w', {}, ['tabs.closeActive()']],
      ['Ctrl+l', {}, ['addr.focus()', 'addr.select()']],
      ['F5', {}, ['tabs.reload()']],
      ['Ctrl+=', {}, ['zoom.stepBy(1)']],
      ['Ctrl+-', {}, ['zoom.stepBy(-1)']],
      ['Ctrl+0', {}, ['zoom.reset()']],
      ['Alt+ArrowLeft', {}, ['tabs.goBack()']],
      ['Alt+ArrowRight', {}, ['tabs.goForward()']],
      ['Ctrl+f', {}, ['find.open()']],
      ['F3', {}, ['find.step(1)']],
      ['Shift+F3', {}, ['find.step(-1)']],
      ['Ctrl+a', {}, ['selection.selectAll()']],
      ['Ctrl+c', { selected: true }, ['selection.copy()']],
      ['Escape', { contextMenu: true, find: true }, ['contextMenu.close()']],
      ['ArrowDown', { contextMenu: true }, ['contextMenu.moveFocus(1)']],
      ['Escape', { panel: true, busy: true }, ['chrome.hideMenu()', 'dialogs.closeModals()']],
      ['Escape', { find: true, busy: true }, ['find.close()']],
      ['Escape', { busy: true }, ['tabs.stop()']],
      ['Ctrl+3', {}, ['tabs.selectAt(2)']],
      ['Alt+2', {}, ['tabs.selectAt(1)']],
      ['Ctrl+9', { busy: true }, ['tabs.selectAt(-1)']], // tabs answer while a page is laid out
      ['Ctrl+PageDown', { busy: true }, ['tabs.cycleTab(1)']],
      ['Ctrl+PageUp', {}, ['tabs.cycleTab(-1)']],
      ['Alt+Home', {}, ['tabs.navigate(about:start)']],
      ['Ctrl+d', {}, ['dialogs.toggleFavorite()']],
      ['Ctrl+h', {}, ['dialogs.openHistory()']],
      ['Ctrl+o', {}, ['pages.openFile()']],
      ['Ctrl+p', {}, ['pages.print()']],
      ['Ctrl+Shift+O', {}, ['dialogs.openModal(modal-favorites)']],
      ['Ctrl+u', {}, ['pages.viewSource()']],
      ['F11', {}, ['pages.fullScreen()']],
      ['Ctrl+Shift+Delete', {}, ['dialogs.openModal(modal-clear)']],
      ['Enter', { link: true }, ['links.follow([object Object])']],
      ['Tab', { link: true, more: true }, ['links.step(1)']],
      ['Shift+Tab', { link: true, more: true }, ['links.step(-1)']]
    ];
    for (const [spec, state, want] of cases) {
      Object.assign(open, { contextMenu: false, panel: false, find: false, busy: false, selected: false, link: false, more: false }, state);
      calls.length = 0;
      let prevented = 0;
      listener(Object.assign(press(spec), { preventDefault: () => prevented++, stopPropagation: () => {} }));
      assert.deepEqual(calls, want, spec);
      assert.equal(prevented, 1, spec + ' is taken from the focused control');
    }
    // Tab past the last link goes on to the controls around the page.
    Object.assign(open, { link: true, more: false });
    calls.length = 0;
    listener(Object.assign(press('Tab'), { preventDefault: () => assert.fail('Tab past the last link stays'), stopPropagation: () => {} }));
    assert.deepEqual(calls, ['links.step(1)']);
    // Enter and Ctrl+Enter follow the focused link in place or behind the active tab.
    const mods = [];
    deps.links.follow = (m) => mods.push(m);
    for (const spec of ['Enter', 'Ctrl+Enter', 'Shift+Enter']) listener(Object.assign(press(spec), { preventDefault() {}, stopPropagation() {} }));
    assert.deepEqual(mods, [{}, { ctrlKey: true }, { ctrlKey: true, shiftKey: true }]);
    Object.assign(open, { busy: false });
    const free = Object.assign(press('Escape'), { preventDefault: () => assert.fail('Escape with nothing open stays') });
    listener(free);
  } finally {
    delete globalThis.document;
  }
});
