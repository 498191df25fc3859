import { formPlaces } from './form_places.js';
import { formState } from './form_state.js';

// The page's form controls as real controls of the web view, laid over the rectangles the engine
// drew them in, at the page's display scale: typing, input methods, copy and paste, focus and the
// behaviour of checkboxes, radios and selects are the platform's own. Each page form is a real
// form element of its own, so radio groups, reset and the implicit submission by Enter follow
// the HTML standard as the web view implements it; its submission is always stopped here and
// handed to `submit`, since a form of the shell's document must never navigate the shell.
// Text fields, text areas and selects are drawn opaque in the engine's fill, frame and font (they
// show what the user typed, not what the engine drew); buttons, checkboxes and radios let the
// engine's drawing show.
// The values stay with the entry when another one is shown (form_state.js), passwords excepted.
// deps: layer, submit({ pic, entry, form, submitter, point, states }), anyModalOpen(), say(text)
// (a word in the status line), pageWidth(pic) (optional).
const TEXT_KINDS = ['text', 'search', 'email', 'url', 'tel', 'number', 'password'];

export function createFormOverlay(deps) {
  const { layer } = deps;
  let pic = null;
  let entry = null;
  let controls = [];
  let nodes = []; // control index -> its element, or null (hidden inputs)
  let clickPoint = null; // where the last image button was pressed, page pixels

  function isText(c) {
    return TEXT_KINDS.indexOf(c.kind) >= 0;
  }

  // The states the elements show now.
  function states() {
    return controls.map((c, i) => {
      const n = nodes[i];
      if (!n) return { value: String(c.value || ''), checked: false, selected: -1 };
      if (c.kind === 'select') return { value: '', checked: false, selected: n.selectedIndex };
      if (c.kind === 'checkbox' || c.kind === 'radio') return { value: String(c.value || ''), checked: n.checked, selected: -1 };
      return { value: n.value, checked: false, selected: -1 };
    });
  }

  function keepShown() {
    if (entry && controls.length) formState.keep(entry, controls, states());
  }

  function makeElement(c, i) {
    let n;
    if (c.kind === 'hidden') return null;
    if (c.kind === 'textarea') n = document.createElement('textarea');
    else if (c.kind === 'select') {
      n = document.createElement('select');
      let group = null;
      (Array.isArray(c.options) ? c.options : []).forEach((o) => {
        const opt = document.createElement('option');
        opt.textContent = String(o.label);
        opt.value = String(o.value);
        opt.disabled = o.disabled === true;
        if (o.group) {
          if (!group || group.label !== o.group) {
            group = document.createElement('optgroup');
            group.label = o.group;
            n.appendChild(group);
          }
          group.appendChild(opt);
        } else {
          group = null;
          n.appendChild(opt);
        }
      });
    } else if (c.kind === 'file') {
      // Choosing a file to upload is not supported: the control says so when pressed.
      n = document.createElement('button');
      n.type = 'button';
      n.textContent = c.text || c.label || '';
      n.className = 'fc-button';
      n.addEventListener('click', () => { if (deps.say) deps.say('暂不支持上传文件'); });
    } else if (c.kind === 'submit' || c.kind === 'reset' || c.kind === 'button' || c.kind === 'image') {
      n = document.createElement('button');
      n.type = c.kind === 'image' ? 'submit' : c.kind;
      n.textContent = c.text || c.label || '';
      n.className = 'fc-button';
    } else {
      n = document.createElement('input');
      n.type = c.kind;
      if (c.kind === 'checkbox' || c.kind === 'radio') n.className = 'fc-check';
    }
    n.name = c.name;
    if (c.kind === 'checkbox' || c.kind === 'radio' || n.tagName === 'BUTTON') n.value = String(c.value || '');
    n.dataset.index = String(i);
    n.disabled = c.disabled === true;
    if (isText(c) || c.kind === 'textarea') {
      n.readOnly = c.readonly === true;
      if (c.maxlength >= 0) n.maxLength = c.maxlength;
      if (c.placeholder) n.placeholder = c.placeholder;
      n.spellcheck = false;
      n.autocomplete = 'off'; // the web view's own suggestions are of the shell's origin, not the site's
    }
    if (c.label) n.setAttribute('aria-label', c.label);
    return n;
  }

  // Page defaults (what reset goes back to), then the values to show.
  function fill(n, c, initial, s) {
    if (c.kind === 'select') {
      Array.from(n.options).forEach((o, k) => { o.defaultSelected = k === initial.selected; });
      n.selectedIndex = s.selected;
    } else if (c.kind === 'checkbox' || c.kind === 'radio') {
      n.defaultChecked = initial.checked;
      n.checked = s.checked;
    } else if (isText(c) || c.kind === 'textarea') {
      n.defaultValue = String(c.value || '');
      n.value = s.value;
    }
  }

  // Places and styles element n over control c. A text field, text area or select sits inside
  // the frame the engine drew (which stays visible), in its fill and font, its text where the
  // engine's text starts; the others cover the control's whole box.
  const SELECT_ARROW_ROOM = 16; // page pixels

  function place(n, c) {
    const k = pic.scale;
    const st = n.style;
    const boxed = isText(c) || c.kind === 'textarea' || c.kind === 'select';
    const look = boxed ? formPlaces.lookOf(pic, c) : null;
    const e = look ? Math.min(look.edge, c.w / 4, c.h / 4) : 0;
    st.left = (c.x + e) * k + 'px';
    st.top = (c.y + e) * k + 'px';
    st.width = Math.max(0, c.w - 2 * e) * k + 'px';
    st.height = Math.max(0, c.h - 2 * e) * k + 'px';
    if (!look) return;
    st.backgroundColor = look.fill || '#ffffff';
    st.borderWidth = look.frame ? '0' : Math.max(1, k) + 'px';
    st.borderColor = '#767676';
    if (look.font) st.font = look.font.replace(/([\d.]+)px/, (m, v) => +v * k + 'px');
    else st.fontSize = 13.33 * k + 'px';
    st.color = look.colour && drewValue(c) ? look.colour : '#181a20';
    const pad = (look.font ? Math.max(0, look.inset - e) : 2) * k + 'px';
    st.padding = c.kind === 'textarea' ? pad : '0 ' + pad;
    // A select draws its own arrow (see the style sheet) in room kept for it, so that its chosen
    // option's text is not cut by the platform's button.
    if (c.kind === 'select') st.paddingRight = SELECT_ARROW_ROOM * k + 'px';
  }

  // The engine drew the control's value (not its placeholder), in the colour of the page's text.
  function drewValue(c) {
    return String(c.value || '') !== '' && c.kind !== 'password';
  }

  function build() {
    layer.textContent = '';
    nodes = [];
    const forms = new Map();
    const formOf = (f) => {
      let el = forms.get(f);
      if (!el) {
        el = document.createElement('form');
        el.className = 'fc-form';
        el.noValidate = true;
        el.dataset.form = String(f);
        el.method = 'dialog'; // should it ever go through, a dialog form outside a dialog does nothing
        forms.set(f, el);
        layer.appendChild(el);
      }
      return el;
    };
    const initial = formState.initial(controls);
    const shown = formState.restore(entry, controls);
    controls.forEach((c, i) => {
      const n = makeElement(c, i);
      nodes.push(n);
      if (!n) return;
      formOf(Number.isInteger(c.form) ? c.form : -1).appendChild(n);
      fill(n, c, initial[i], shown[i]);
      place(n, c);
    });
  }

  function sameList(p) {
    const next = Array.isArray(p.controls) ? p.controls : [];
    return formState.signature(next) === formState.signature(controls);
  }

  // Shows the controls of picture p, painted for `e`. The same entry painted again (a resize, a
  // zoom), or another entry of the same document (a jump to a fragment and back), keeps the
  // elements, and with them the focus and what is being typed.
  function show(p, e) {
    const next = Array.isArray(p.controls) ? p.controls : [];
    const sameDocument = !!e && !!entry && typeof e.html === 'string' && e.html === entry.html;
    const same = (e === entry || sameDocument) && pic && sameList(p);
    keepShown();
    if (same) entry = e;
    const fresh = e !== entry;
    pic = p;
    layer.style.width = (deps.pageWidth ? deps.pageWidth(p) : p.vw) * p.scale + 'px';
    layer.style.height = p.H * p.scale + 'px';
    if (same) {
      controls = next;
      controls.forEach((c, i) => { if (nodes[i]) place(nodes[i], c); });
      return;
    }
    entry = e;
    controls = next;
    build();
    if (fresh && !(e && e.formState)) autofocus();
  }

  function autofocus() {
    if (deps.anyModalOpen && deps.anyModalOpen()) return;
    const i = controls.findIndex((c, k) => c.autofocus && nodes[k] && !c.disabled);
    if (i >= 0) nodes[i].focus({ preventScroll: true });
  }

  function hasFocus() {
    const a = document.activeElement;
    return !!a && layer.contains(a) && a.dataset.index !== undefined;
  }

  function focusedIndex() {
    return hasFocus() ? +document.activeElement.dataset.index : -1;
  }

  function focusControl(i) {
    const n = nodes[i];
    if (n) n.focus();
  }

  function onSubmit(e) {
    e.preventDefault();
    const f = +e.target.dataset.form;
    if (!(f >= 0) || !pic) return;
    const by = e.submitter && e.submitter.dataset && e.submitter.dataset.index !== undefined ? +e.submitter.dataset.index : -1;
    const point = by >= 0 && controls[by].kind === 'image' ? clickPoint : null;
    clickPoint = null;
    deps.submit({ pic, entry, form: f, submitter: by, point, states: states() });
  }

  function bind() {
    layer.addEventListener('submit', onSubmit, true);
    // Where an image button was pressed, in page pixels; a keyboard press has none (0, 0).
    layer.addEventListener('click', (e) => {
      const b = e.target.closest && e.target.closest('button[data-index]');
      if (!b || !pic) return;
      const c = controls[+b.dataset.index];
      if (c && c.kind === 'image' && e.detail > 0) {
        const r = b.getBoundingClientRect();
        clickPoint = { x: (e.clientX - r.left) / pic.scale, y: (e.clientY - r.top) / pic.scale };
      } else clickPoint = null;
    }, true);
  }

  // The painted width of the shown picture changed.
  function widthChanged(p, w) {
    if (p === pic) layer.style.width = w * p.scale + 'px';
  }

  return {
    show, widthChanged, bind, states, hasFocus, focusedIndex, focusControl, keepShown,
    controls: () => controls, picture: () => pic
  };
}
