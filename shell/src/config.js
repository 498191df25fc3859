// Identity, the origins the shell talks to, and the render time limit.
//
// Origins that belong to the maker and the search engine. Production values:
//   proxyUrl     page proxy; relative addresses resolve against the shell's own origin, which the
//                web edition's file server and the desktop program answer themselves.
//   apiUrl       the maker's service interface (update check).
//   searchOrigin web search, results at <origin>/search?q=<text>.
//   portalUrl    the maker's portal (toolbox link, default target of external opening).
//   forumUrl     the maker's feedback forum.
//   siteDomain   the maker's site domain as shown in the address placeholder and the start page.
// And one limit:
//   renderLimit  seconds a render in the web edition's engine worker may run before it is given up.
//
// Override for tests and local set-ups: a JSON object stored in localStorage under "ovixms.config"
// whose string members replace the values below. It is read once, at boot.
const DEFAULT_CONFIG = {
  proxyUrl: '/corsproxy.php',
  apiUrl: 'https://vantreo.example/api/index.php',
  searchOrigin: 'https://www.bing.com',
  portalUrl: 'https://vantreo.example/',
  forumUrl: 'https://vantreo.example/forum',
  siteDomain: 'vantreo.example',
  renderLimit: '20'
};
const CONFIG_KEY = 'ovixms.config';

// The program's version, which the bundler writes in from the build (OVIX_VERSION); modules loaded
// unbundled, as the node tests do, have none.
export const VERSION = typeof OVIX_VERSION === 'string' ? OVIX_VERSION : '';
export const APP_NAME = '澄屿浏览器';
export const APP_KEY = 'OVIX_Browser';

export function loadConfig() {
  const cfg = Object.assign({}, DEFAULT_CONFIG);
  try {
    const raw = localStorage.getItem(CONFIG_KEY);
    const over = raw ? JSON.parse(raw) : null;
    if (over && typeof over === 'object') {
      for (const k of Object.keys(DEFAULT_CONFIG)) {
        if (typeof over[k] === 'string' && over[k]) cfg[k] = over[k];
      }
    }
  } catch (_) { /* a broken override leaves the defaults */ }
  return cfg;
}
