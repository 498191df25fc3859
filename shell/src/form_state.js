// The values of a page's controls: as the page gives them, and as the user left them, kept with
// the history entry (in memory) so that back and forward bring them back as browsers do. A
// password's value is never kept: it lives only in its field on screen. No DOM, so node loads this
// file too.
//
// A state per control: { value, checked, selected } (selected: the index of the chosen option of
// a select, -1 for none).
export const formState = (function () {
  // Radios of one group: the same form and the same non-empty name.
  function sameGroup(a, b) {
    return a.kind === 'radio' && b.kind === 'radio' && a.form === b.form && a.name !== '' && a.name === b.name;
  }

  function chosenOption(c) {
    const options = Array.isArray(c.options) ? c.options : [];
    let k = -1;
    options.forEach((o, i) => { if (o && o.selected) k = i; });
    if (k < 0) k = options.findIndex((o) => o && !o.disabled);
    return k;
  }

  // The states the page itself gives; of a radio group's checked radios only the last stays
  // checked, as when the page is parsed.
  function initial(controls) {
    const states = controls.map((c) => ({
      value: c.value === undefined || c.value === null ? '' : String(c.value),
      checked: c.checked === true,
      selected: c.kind === 'select' ? chosenOption(c) : -1
    }));
    controls.forEach((c, i) => {
      if (c.kind !== 'radio' || !states[i].checked) return;
      for (let j = 0; j < i; j++) if (states[j].checked && sameGroup(controls[j], c)) states[j].checked = false;
    });
    return states;
  }

  // What identifies a page's controls: a kept state applies only to the same list.
  function signature(controls) {
    return controls.map((c) => c.form + ':' + c.kind + ':' + c.name).join('\n');
  }

  // The states of an entry's controls: the ones kept with it, passwords as the page gives them.
  function restore(entry, controls) {
    const start = initial(controls);
    const kept = entry && entry.formState;
    if (!kept || kept.sig !== signature(controls)) return start;
    return start.map((s, i) => (kept.states[i] ? Object.assign({}, kept.states[i]) : s));
  }

  // Keeps the states with the entry, without any password.
  function keep(entry, controls, states) {
    if (!entry) return;
    entry.formState = {
      sig: signature(controls),
      states: states.map((s, i) => (controls[i].kind === 'password' ? null : { value: s.value, checked: s.checked, selected: s.selected }))
    };
  }

  // The indices of the other radios of control i's group.
  function groupOf(controls, i) {
    const out = [];
    controls.forEach((c, j) => { if (j !== i && sameGroup(c, controls[i])) out.push(j); });
    return out;
  }

  return { initial, signature, restore, keep, groupOf, sameGroup };
})();
