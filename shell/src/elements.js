// The shell page's elements that more than one part touches, looked up once at boot.
export const $ = (id) => document.getElementById(id);

export function shellElements() {
  return {
    tbBack: $('tb-back'), tbWin: $('tb-win'), tbVer: $('tb-ver-num'), abVer: $('ab-ver-num'),
    btnMin: $('btn-min'), btnMax: $('btn-max'), btnClose: $('btn-close'),
    btnNewTab: $('btn-newtab'), tabs: $('tabs'),
    btnBack: $('btn-back'), btnForward: $('btn-forward'), btnReload: $('btn-reload'), btnHome: $('btn-home'),
    addr: $('addr-input'), btnGo: $('btn-go'), btnStar: $('btn-star'), btnMenu: $('btn-menu'),
    pagebox: $('pagebox'), viewclip: $('viewclip'), view: $('view'), hitlayer: $('hitlayer'), formlayer: $('formlayer'),
    status: $('page-status'), zoomBadge: $('zoom-badge'), menu: $('menu-panel'), mask: $('modal-mask'), toast: $('toast'),
    forum: $('ab-forum'),
    findbar: $('findbar'), findInput: $('find-input'), findCount: $('find-count'),
    findPrev: $('find-prev'), findNext: $('find-next'), findClose: $('find-close'),
    clearModal: $('modal-clear'), clearGo: $('clear-go')
  };
}
