// Every keyboard shortcut of the shell, in the order they take precedence: a key goes to the
// first row that names it and whose condition holds, and to no later row. The layers over the
// page come first, topmost first (the context menu, the main menu and dialogs, the find bar), so
// Escape closes the nearest one; tab, page and find commands follow. No DOM, so node loads this
// file too.
//
// A key is written as its modifiers and its name, the event's `key` (letters in either case) or,
// for keys known by place such as NumpadAdd, its `code`. Ctrl is Ctrl or the Mac's Command. Ctrl
// and Alt are as written; so is Shift, except for a character such as "+" or "_", which Shift is
// part of on some layouts.
//
// Conditions, which the caller answers:
//   contextMenu  the page's context menu is open
//   panel        the main menu or a dialog is open
//   find         the find bar is open
//   busy         the active tab is loading or laying out its page
//   pageKeys     the focus is not in a text field, whose own editing keys come first
//   selection    pageKeys, and text of the page is selected
//   linkFocus    a link of the page has the keyboard focus
//   controlFocus a form control of the page has the keyboard focus (Tab goes on to the page's
//                next link or control)
//   caret        caret browsing is on, no panel is open and pageKeys holds
//   linux        the shell runs on Linux, where Alt+digit picks a tab too
// A row may carry an argument for its action (the tab a digit picks).
const TAB_DIGITS = [1, 2, 3, 4, 5, 6, 7, 8];
const CARET_KEYS = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End'];

export const KEY_ROWS = [
  { keys: ['Escape', 'Tab'], when: 'contextMenu', action: 'closeContextMenu' },
  { keys: ['ArrowDown'], when: 'contextMenu', action: 'contextMenuNext' },
  { keys: ['ArrowUp'], when: 'contextMenu', action: 'contextMenuPrevious' },
  { keys: ['Escape'], when: 'panel', action: 'closePanels' },
  { keys: ['Escape'], when: 'find', action: 'closeFind' },
  { keys: ['Escape'], when: 'busy', action: 'stop' },
  { keys: ['Enter'], when: 'linkFocus', action: 'followLink' },
  { keys: ['Ctrl+Enter'], when: 'linkFocus', action: 'openLinkBehind' },
  { keys: ['Shift+Enter', 'Ctrl+Shift+Enter'], when: 'linkFocus', action: 'openLinkInFront' },
  { keys: ['Tab'], when: 'linkFocus', action: 'nextLink' },
  { keys: ['Shift+Tab'], when: 'linkFocus', action: 'previousLink' },
  { keys: ['Tab'], when: 'controlFocus', action: 'nextLink' },
  { keys: ['Shift+Tab'], when: 'controlFocus', action: 'previousLink' },
  ...CARET_KEYS.map((k) => ({
    keys: [k, 'Shift+' + k, ...(k === 'Home' || k === 'End' ? ['Ctrl+' + k, 'Ctrl+Shift+' + k] : [])],
    when: 'caret', action: 'moveCaret', arg: k
  })),
  { keys: ['F7'], action: 'toggleCaret' },
  { keys: ['Ctrl+Tab'], action: 'nextTab' },
  { keys: ['Ctrl+Shift+Tab'], action: 'previousTab' },
  { keys: ['Ctrl+PageDown'], action: 'nextTab' },
  { keys: ['Ctrl+PageUp'], action: 'previousTab' },
  ...TAB_DIGITS.map((n) => ({ keys: ['Ctrl+' + n, 'Ctrl+Digit' + n], action: 'selectTab', arg: n - 1 })),
  { keys: ['Ctrl+9', 'Ctrl+Digit9'], action: 'lastTab' },
  ...TAB_DIGITS.map((n) => ({ keys: ['Alt+' + n, 'Alt+Digit' + n], when: 'linux', action: 'selectTab', arg: n - 1 })),
  { keys: ['Alt+9', 'Alt+Digit9'], when: 'linux', action: 'lastTab' },
  { keys: ['Ctrl+T'], action: 'newTab' },
  { keys: ['Ctrl+Shift+T'], action: 'reopenTab' },
  { keys: ['Ctrl+W'], action: 'closeTab' },
  { keys: ['Ctrl+L', 'F6'], action: 'focusAddress' },
  { keys: ['Ctrl+R', 'Ctrl+Shift+R', 'F5', 'Ctrl+F5', 'Shift+F5'], action: 'reload' },
  { keys: ['Ctrl++', 'Ctrl+=', 'Ctrl+NumpadAdd'], action: 'zoomIn' },
  { keys: ['Ctrl+-', 'Ctrl+_', 'Ctrl+NumpadSubtract'], action: 'zoomOut' },
  { keys: ['Ctrl+0', 'Ctrl+Numpad0'], action: 'zoomReset' },
  { keys: ['Alt+ArrowLeft'], action: 'back' },
  { keys: ['Alt+ArrowRight'], action: 'forward' },
  { keys: ['Alt+Home'], action: 'startPage' },
  { keys: ['Ctrl+D'], action: 'toggleFavorite' },
  { keys: ['Ctrl+H'], action: 'openHistory' },
  { keys: ['Ctrl+Shift+B', 'Ctrl+Shift+O'], action: 'openFavorites' },
  { keys: ['Ctrl+U'], action: 'viewSource' },
  { keys: ['Ctrl+O'], action: 'openFile' },
  { keys: ['Ctrl+S'], action: 'savePage' },
  { keys: ['Ctrl+P'], action: 'print' },
  { keys: ['Ctrl+J'], action: 'openDownloads' },
  { keys: ['F11'], action: 'fullScreen' },
  { keys: ['Ctrl+Shift+Delete'], action: 'clearData' },
  { keys: ['Ctrl+F'], action: 'openFind' },
  { keys: ['F3'], action: 'findNext' },
  { keys: ['Shift+F3'], action: 'findPrevious' },
  { keys: ['Ctrl+A'], when: 'pageKeys', action: 'selectAll' },
  { keys: ['Ctrl+C'], when: 'selection', action: 'copy' }
];

// "Ctrl+Shift+T" -> { ctrl, shift, alt, name }; the name may itself be "+".
function parseKey(text) {
  const plus = text.endsWith('++');
  const parts = (plus ? text.slice(0, -2) : text).split('+').filter(Boolean);
  const name = plus ? '+' : parts.pop();
  return { ctrl: parts.includes('Ctrl'), shift: parts.includes('Shift'), alt: parts.includes('Alt'), name };
}

const isCharacter = (name) => name.length === 1;
const isLetter = (name) => isCharacter(name) && name.toLowerCase() !== name.toUpperCase();

function keyMatches(key, e) {
  if (!!(e.ctrlKey || e.metaKey) !== key.ctrl || !!e.altKey !== key.alt) return false;
  if ((!isCharacter(key.name) || isLetter(key.name)) && !!e.shiftKey !== key.shift) return false;
  if (isLetter(key.name)) return String(e.key).toLowerCase() === key.name.toLowerCase();
  return e.key === key.name || e.code === key.name;
}

const PARSED_ROWS = KEY_ROWS.map((row) => ({ ...row, keys: row.keys.map(parseKey) }));

// The row a key event asks for ({ action, arg }), or null; holds(name) answers a row's condition.
export function commandOf(e, holds) {
  for (const row of PARSED_ROWS) {
    if (row.keys.some((k) => keyMatches(k, e)) && (!row.when || holds(row.when))) return { action: row.action, arg: row.arg };
  }
  return null;
}

// The action a key event asks for, or '' for none.
export function actionOf(e, holds) {
  const c = commandOf(e, holds);
  return c ? c.action : '';
}
