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
export const KEY_ROWS = [
  { keys: ['Escape', 'Tab'], when: 'contextMenu', action: 'closeContextMenu' },
  { keys: ['ArrowDown'], when: 'contextMenu', action: 'contextMenuNext' },
  { keys: ['ArrowUp'], when: 'contextMenu', action: 'contextMenuPrevious' },
  { keys: ['Escape'], when: 'panel', action: 'closePanels' },
  { keys: ['Escape'], when: 'find', action: 'closeFind' },
  { keys: ['Escape'], when: 'busy', action: 'stop' },
  { keys: ['Ctrl+Tab'], action: 'nextTab' },
  { keys: ['Ctrl+Shift+Tab'], action: 'previousTab' },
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

const PARSED_ROWS = KEY_ROWS.map((row) => ({ keys: row.keys.map(parseKey), when: row.when, action: row.action }));

// The action a key event asks for, or '' for none; holds(name) answers a row's condition.
export function actionOf(e, holds) {
  for (const row of PARSED_ROWS) {
    if (row.keys.some((k) => keyMatches(k, e)) && (!row.when || holds(row.when))) return row.action;
  }
  return '';
}
